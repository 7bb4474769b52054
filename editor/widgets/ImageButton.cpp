// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/ImageButton.h"

#include "editor/widgets/FilmStrip.h"

namespace VTA
{

// Draws one frame of a vertical strip, picked by whether the button is held. The constructor
// treats its image as a single frame; setImage() with a higher count splits it into rows.
ImageButton::ImageButton (juce::Image image, juce::Rectangle<int> bounds) : juce::Button ("ImageButton")
{
    setBounds (bounds);
    setImage (std::move (image), 1);
}

ImageButton::~ImageButton() = default;

void ImageButton::setImage (juce::Image image, int frames)
{
    numFrames = juce::jmax (1, frames);

    if (filmStrip != image)
        filmStrip = std::move (image);

    // Measured from the stored strip, as the argument may have been moved from, and on every call,
    // because the same image can come with a new frame count.
    const auto frameSize = frameSizeOf (filmStrip, 1, numFrames);
    frameWidth = frameSize.x;
    frameHeight = frameSize.y;

    repaint();
}

void ImageButton::paintButton (juce::Graphics& g, bool /*shouldDrawButtonAsHighlighted*/, bool shouldDrawButtonAsDown)
{
    // Hovering changes nothing; only a held button shows its down frame.
    const auto frame = shouldDrawButtonAsDown ? downFrame : upFrame;
    drawn.draw (g, *this, filmStrip, { 0, frame * frameHeight, frameWidth, frameHeight }, getLocalBounds());
}

} // namespace VTA
