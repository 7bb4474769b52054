// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/ImageMeter.h"

#include "editor/widgets/FilmStrip.h"

namespace VTA
{

ImageMeter::ImageMeter (const juce::String& imageName, int frames, juce::Rectangle<int> bounds)
    : Meter (bounds), numFrames (juce::jmax (1, frames))
{
    filmStrip = loadProductStrip (imageName);

    const auto frameSize = frameSizeOf (filmStrip, 1, numFrames);
    frameWidth = frameSize.x;
    frameHeight = frameSize.y;

    // What a reading shows: the cell of the strip, which few readings change.
    setCachedComponentImage (new ChangedFrameRepaint (*this, [this] {
        return ((juce::int64) currentFrame() << 32) ^ ((juce::int64) frameHeight << 16) ^ (juce::int64) frameWidth
            ^ (juce::int64) (juce::pointer_sized_int) filmStrip.getPixelData();
    }));

    setBounds (bounds);
    setValue (0.0);
}

ImageMeter::~ImageMeter() = default;

int ImageMeter::currentFrame() const
{
    // The count passes through float first; exact for any frame count a strip can hold.
    const auto k = (int) ((double) (float) (numFrames - 1) * value);
    return inverted ? numFrames - 1 - k : k;
}

void ImageMeter::visibilityChanged()
{
    // Hidden, its area was drawn without it; shown again, it must be drawn whatever it shows.
    if (auto* updates = dynamic_cast<ChangedFrameRepaint*> (getCachedComponentImage()))
        updates->forget();
}

void ImageMeter::paint (juce::Graphics& g)
{
    drawn.draw (g, *this, filmStrip, { 0, currentFrame() * frameHeight, frameWidth, frameHeight }, getLocalBounds());
}

} // namespace VTA
