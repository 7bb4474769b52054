// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/ImageMeter.h"

#include "editor/widgets/FilmStrip.h"

namespace VTA
{

ImageMeter::ImageMeter (const juce::String& imageName, int frames, juce::Rectangle<int> bounds)
    : Meter (bounds),
      numFrames (juce::jmax (1, frames))
{
    filmStrip = loadProductStrip (imageName);

    const auto frameSize = frameSizeOf (filmStrip, 1, numFrames);
    frameWidth = frameSize.x;
    frameHeight = frameSize.y;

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

void ImageMeter::paint (juce::Graphics& g)
{
    drawn.draw (g, *this, filmStrip, { 0, currentFrame() * frameHeight, frameWidth, frameHeight }, getLocalBounds());
}

} // namespace VTA
