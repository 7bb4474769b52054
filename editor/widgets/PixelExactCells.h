// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace VTA
{

// Draws cells of an artwork image into a component, each resampled once to the device pixels
// it covers at the present scale (where it falls between pixels, too) and then copied 1:1. The
// artwork is made at twice the editor's density, so at any GUI size other than XXL a fill scaled
// on every repaint would cost a transformed image fill each time, and blur or break the small
// legends.
class PixelExactCells
{
public:
    // area is in the component's own coordinates; nothing is drawn for an invalid image.
    void draw (juce::Graphics&, const juce::Component& owner, const juce::Image& artwork, juce::Rectangle<int> cell,
               juce::Rectangle<int> area);

    // Cells resampled for the present scale and size, kept until either changes.
    int cachedCells() const { return (int) cells.size(); }

private:
    juce::Image source;
    float scale = 0.0f;
    juce::Point<int> cellSize;
    juce::Rectangle<double> deviceArea;
    std::unordered_map<juce::int64, juce::Image> cells;
};

} // namespace VTA
