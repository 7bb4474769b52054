// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace VTA::Art
{

// Lays every frame of every strip side by side with its index, for review; also composes
// the editor as it first opens from the same pictures.
class ContactSheet
{
public:
    struct Strip
    {
        juce::String name;
        juce::Image image;
        int rows = 1, columns = 1;
        float scale = 1.0f; // size in the sheet relative to the image's pixels
    };

    void add (Strip strip) { strips.push_back (std::move (strip)); }
    juce::Image render() const;

private:
    std::vector<Strip> strips;
};

} // namespace VTA::Art
