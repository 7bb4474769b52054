// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VTA::Art
{

// Everything is drawn at twice the editor's pixel density.
constexpr int density = 2;

// Scales a rectangle from editor pixels to artwork pixels: toArt (30, 33, 88, 51) gives 60, 66,
// 176, 102.
inline juce::Rectangle<float> toArt (int x, int y, int w, int h)
{
    return juce::Rectangle<int> (x, y, w, h).toFloat() * (float) density;
}

// The product editor's control bounds, in editor pixels.
struct ControlPlace
{
    const char* label;
    juce::Rectangle<int> bounds;
};

inline const juce::Rectangle<int> powerBounds { 30, 33, 88, 51 };
inline const juce::Rectangle<int> limitBounds { 157, 30, 40, 40 };
inline const juce::Rectangle<int> linkBounds { 194, 30, 40, 40 };
inline const juce::Rectangle<int> extScBounds { 728, 30, 40, 40 };
inline const juce::Rectangle<int> gainBounds { 242, 33, 74, 74 };
inline const juce::Rectangle<int> ratioBounds { 345, 33, 74, 74 };
inline const juce::Rectangle<int> attackBounds { 447, 33, 74, 74 };
inline const juce::Rectangle<int> releaseBounds { 549, 33, 74, 74 };
inline const juce::Rectangle<int> outputBounds { 649, 33, 74, 74 };
// The two meters share the edge at x = 880 (770 + 110). At double density they measure 220 x 58
// and 54 x 60, the frame sizes written out in the meter painters, so a change here has to be made
// there too.
inline const juce::Rectangle<int> grMeterBounds { 770, 52, 110, 29 };
inline const juce::Rectangle<int> thMeterBounds { 880, 52, 27, 30 };
inline const juce::Rectangle<int> aboutArea { 925, 10, 100, 100 };

constexpr int editorWidth = 1040;
constexpr int panelHeight = 119;
constexpr int bottomBarHeight = 29;

// The same scaling for a rectangle from the list above: gainBounds becomes 484, 66, 148, 148.
// Position and size both double.
inline juce::Rectangle<float> art (juce::Rectangle<int> editorBounds)
{
    return editorBounds.toFloat() * (float) density;
}

} // namespace VTA::Art
