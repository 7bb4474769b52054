// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the editor's parts lie and how their film strips are cut. The editor places its
// controls by it and the artwork generator draws the pictures to fit it, so it is plain C++:
// the generator builds without the editor's libraries.
namespace VTA::EditorLayout
{

// A rectangle in editor pixels at scale 1.0.
struct Box
{
    int x, y, width, height;
};

// The pictures are made at twice the editor's pixel density and drawn at half their size.
constexpr int artDensity = 2;

// The background picture, in editor pixels: the editor takes its size from the picture, and
// the bottom bar below it.
constexpr int panelWidth = 1040;
constexpr int panelHeight = 119;
constexpr int bottomBarHeight = 29;

// The bottom bar's parts, placed from the editor's size. The preset box and the settings
// button sit a fixed 28 pixels above the bottom edge, not derived from the bar's height.
constexpr int barContentsFromBottom = 28;
constexpr int barButtonFrames = 2; // up, down

constexpr Box bannerBounds (int editorHeight) { return { 2, editorHeight - bottomBarHeight + 2, 171, 27 }; }

constexpr Box presetBoxBounds (int editorWidth, int editorHeight)
{
    return { editorWidth - 500, editorHeight - barContentsFromBottom, 120, 20 };
}

constexpr Box settingsBounds (int editorWidth, int editorHeight)
{
    return { editorWidth - 46, editorHeight - barContentsFromBottom, 23, 27 };
}

// Where the base editor leaves its About area until a product editor moves it.
constexpr Box baseAboutArea { 115, 105, 75, 75 };

// The product's controls. A toggle's strip holds two rows and, where it has two, the same
// button in a second column.
struct ToggleLayout
{
    Box bounds;
    int columns;
};

constexpr ToggleLayout powerSwitch { { 30, 33, 88, 51 }, 1 };
constexpr ToggleLayout limitButton { { 157, 30, 40, 40 }, 1 };
constexpr ToggleLayout stereoLinkButton { { 194, 30, 40, 40 }, 2 };
constexpr ToggleLayout sidechainButton { { 728, 30, 40, 40 }, 2 };

// Each strip's cell is its control's bounds at the art density, but for the three round
// buttons: their rows are a pixel taller than twice their 40-pixel bounds.
constexpr int buttonCellWidth = 80;
constexpr int buttonCellHeight = 81;

constexpr int knobFrames = 101;
constexpr Box gainKnob { 242, 33, 74, 74 };
constexpr Box ratioKnob { 345, 33, 74, 74 };
constexpr Box attackKnob { 447, 33, 74, 74 };
constexpr Box releaseKnob { 549, 33, 74, 74 };
constexpr Box outputKnob { 649, 33, 74, 74 };

struct MeterLayout
{
    Box bounds;
    int frames;
};

constexpr MeterLayout gainReductionMeter { { 770, 52, 110, 29 }, 9 };
constexpr MeterLayout thresholdMeter { { 880, 52, 27, 30 }, 11 };

// The About click area over the nameplate in the artwork's top-right corner, and the version
// line's top-left corner when the About panel shows.
constexpr Box aboutArea { 925, 10, 100, 100 };
constexpr int versionLabelFromRight = 140;
constexpr int versionLabelY = 15;

} // namespace VTA::EditorLayout
