// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/Knob.h"

#include "editor/widgets/FilmStrip.h"

namespace VTA
{

// Turns the slider's value into a frame of a film strip and draws that cell, with an optional
// caption over it. Right-button callbacks run before the slider's own mouse handling, and
// snapValue() can hold drags to fixed steps.
Knob::Knob (const juce::String& imageName, int frames, juce::Rectangle<int> bounds, bool centred)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      numFrames (juce::jmax (1, frames))
{
    filmStrip = loadProductStrip (imageName);

    // The artwork's travel, 135 degrees either side of twelve o'clock, so that in circular mode
    // the pointer drawn follows the mouse.
    setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);

    // Halves are whole numbers: a width of 45 centred on x = 100 starts at 78.
    if (centred)
        bounds.setPosition (bounds.getX() - bounds.getWidth() / 2, bounds.getY() - bounds.getHeight() / 2);

    initialBounds = bounds;

    // numColumns is still 1 here, so the frame is as wide as the strip; changing the public fields
    // later does not update these sizes.
    const auto frameSize = frameSizeOf (filmStrip, numColumns, numFrames);
    frameWidth = frameSize.x;
    frameHeight = frameSize.y;

    setBounds (initialBounds);
}

Knob::~Knob()
{
    // Members are destroyed before the Slider base, which must not be left using a deleted
    // look-and-feel.
    if (ownLookAndFeel != nullptr)
    {
        setLookAndFeel (nullptr);
        ownLookAndFeel.reset();
    }
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseDown)
        onRightMouseDown();

    juce::Slider::mouseDown (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    // A mouse-up event's modifiers still name the button being released.
    if (e.mods.isRightButtonDown() && onRightMouseUp)
        onRightMouseUp();

    juce::Slider::mouseUp (e);
}

int Knob::currentFrame() const
{
    // With 31 frames over 0..1, 0.5 gives frame 15 and 0.99 gives 29 (from 29.7).
    const auto range = getRange();

    // Truncated, not rounded: only the very end of the range shows the last frame.
    return (int) ((double) (numFrames - 1) / (range.getEnd() - range.getStart()) * (getValue() - range.getStart()));
}

void Knob::paint (juce::Graphics& g)
{
    drawn.draw (g,
                *this,
                filmStrip,
                { column * frameWidth, currentFrame() * frameHeight, frameWidth, frameHeight },
                { initialBounds.getWidth(), initialBounds.getHeight() });

    if (caption.isNotEmpty() && captionFont != nullptr)
    {
        g.setFont (*captionFont);
        g.setColour (captionColour);
        g.drawText (caption,
                    captionX,
                    captionY,
                    initialBounds.getWidth(),
                    initialBounds.getHeight(),
                    juce::Justification::centred,
                    false);
    }
}

double Knob::snapValue (double attemptedValue, DragMode)
{
    if (! snapEnabled)
        return attemptedValue;

    // The first threshold not below the value wins, so thresholds must ascend. With thresholds
    // 0.25, 0.75 and values 0, 0.5, an attempted 0.3 gives 0.5 and 0.8 gives 1.
    for (int i = 0; i < snapThresholds.size(); ++i)
        if (attemptedValue <= snapThresholds.getUnchecked (i))
            return i < snapValues.size() ? snapValues.getUnchecked (i) : 0.0;

    return 1.0;
}

} // namespace VTA
