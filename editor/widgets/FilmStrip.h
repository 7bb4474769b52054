// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VTA
{

// The product's film strips, decoded once per name by the image cache. A name the table
// does not hold gives an invalid image, which draws nothing.
juce::Image loadProductStrip (const juce::String& imageName);

// The size of one frame of a strip holding columns x rows frames; nothing for an invalid image.
juce::Point<int> frameSizeOf (const juce::Image& strip, int columns, int rows);

} // namespace VTA
