// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace VTA::Art
{

using namespace VTA::EditorLayout;

// Everything is drawn at twice the editor's pixel density.
constexpr int density = artDensity;

// The editor with its bottom bar, in editor pixels.
constexpr int editorHeight = panelHeight + bottomBarHeight;

// A rectangle of the layout in the pictures' pixels.
inline juce::Rectangle<float> art (const Box& editorBounds)
{
    return juce::Rectangle<int> (editorBounds.x, editorBounds.y, editorBounds.width, editorBounds.height).toFloat()
        * (float) density;
}

} // namespace VTA::Art
