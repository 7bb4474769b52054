// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/ArtworkImage.h"

namespace VTA
{

namespace
{
    // Decides from the pixels whether a picture hides what lies behind it, and draws it whole as a
    // single cell. The scan runs once in setArtwork(), not at each paint.
    bool coversEveryPixel (const juce::Image& picture)
    {
        if (! picture.isValid())
            return false;

        if (! picture.hasAlphaChannel())
            return true;

        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (data.getPixelColour (x, y).getAlpha() != 255)
                    return false;

        return true;
    }
}

ArtworkImage::ArtworkImage (const juce::String& name) : juce::ImageComponent (name) {}

ArtworkImage::~ArtworkImage() = default;

void ArtworkImage::setArtwork (const juce::Image& picture)
{
    setImage (picture);
    // An opaque component must fill its whole area, so a single pixel with alpha 254 turns this
    // off, as does an invalid picture.
    setOpaque (coversEveryPixel (picture));
}

void ArtworkImage::paint (juce::Graphics& g)
{
    const auto& picture = getImage();
    drawn.draw (g, *this, picture, picture.getBounds(), getLocalBounds());
}

} // namespace VTA
