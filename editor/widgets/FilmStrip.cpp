// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/FilmStrip.h"

#include <ProductResources.h>

namespace VTA
{

// Finds a film strip by name in the built-in resources and works out the size of one frame from
// the strip's grid.
juce::Image loadProductStrip (const juce::String& imageName)
{
    int size = 0;
    const auto* data = ProductResources::getNamedResource (imageName.toRawUTF8(), size);

    if (data == nullptr)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}

juce::Point<int> frameSizeOf (const juce::Image& strip, int columns, int rows)
{
    if (! strip.isValid())
        return {};

    // Both counts must be at least 1. Whole-number division drops spare pixels: 101 high in 2 rows
    // gives 50.
    return { strip.getWidth() / columns, strip.getHeight() / rows };
}

} // namespace VTA
