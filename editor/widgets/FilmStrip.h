#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VTA
{

// The product's film strips, decoded once per name by the image cache. A name the table
// does not hold gives an invalid image, which draws nothing.
juce::Image loadProductStrip (const juce::String& imageName);

} // namespace VTA
