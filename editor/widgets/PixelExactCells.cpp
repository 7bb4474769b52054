// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/PixelExactCells.h"

#include "editor/widgets/AreaResample.h"

#include <cmath>

namespace VTA
{

namespace
{
    // The component's position relative to the nearest ancestor whose origin lies on a device
    // pixel: the top of the window (or of a snapshot), or a component with a transform of its own.
    juce::Point<int> positionOnPixelGrid (const juce::Component& component)
    {
        juce::Point<int> position;

        for (const auto* c = &component; c->getParentComponent() != nullptr && ! c->isTransformed();
             c = c->getParentComponent())
            position += c->getPosition();

        return position;
    }
}

void PixelExactCells::draw (juce::Graphics& g, const juce::Component& owner, const juce::Image& artwork,
                            juce::Rectangle<int> cell, juce::Rectangle<int> area)
{
    if (! artwork.isValid() || cell.isEmpty() || area.isEmpty())
        return;

    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto origin = positionOnPixelGrid (owner);
    const auto onDevice = (area + origin).toDouble() * (double) physicalScale;

    if (artwork != source || physicalScale != scale || onDevice != deviceArea || cell.getWidth() != cellSize.x
        || cell.getHeight() != cellSize.y)
    {
        cells.clear();
        source = artwork;
        scale = physicalScale;
        deviceArea = onDevice;
        cellSize = { cell.getWidth(), cell.getHeight() };
    }

    auto& image = cells[((juce::int64) cell.getX() << 32) | (juce::uint32) cell.getY()];

    if (! image.isValid())
    {
        const auto whole = onDevice.getWidth() == cell.getWidth() && onDevice.getHeight() == cell.getHeight()
            && onDevice.getPosition() == onDevice.getPosition().toInt().toDouble();
        image = whole ? artwork.getClippedImage (cell) : resampleArea (artwork, cell, onDevice);
    }

    // One device pixel per image pixel, from the device pixel the area starts in; with the
    // lowest resampling quality the renderer copies the pixels instead of filtering them.
    const auto left = (float) std::floor (onDevice.getX()), top = (float) std::floor (onDevice.getY());
    const auto toDevicePixels =
        juce::AffineTransform::scale (1.0f / physicalScale)
            .translated (left / physicalScale - (float) origin.x, top / physicalScale - (float) origin.y);

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, toDevicePixels);
}

} // namespace VTA
