// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/PixelExactCells.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VTA
{

// A rotary slider drawn from a vertical film strip, which tells its owner about right-button
// presses before the slider handles them (the editor links Gain and Output that way).
class Knob : public juce::Slider
{
public:
    // With centred set, bounds' x and y are the knob's centre rather than its corner.
    Knob (const juce::String& imageName, int numFrames, juce::Rectangle<int> bounds, bool centred);
    ~Knob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    double snapValue (double attemptedValue, DragMode) override;

    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;

    juce::Rectangle<int> initialBounds; // its size is the size each frame is drawn at

    bool snapEnabled = false;
    juce::Array<double> snapValues;
    juce::Array<double> snapThresholds;

    juce::Image filmStrip;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    int numColumns = 1;
    int column = 0;

    // Detached from the knob before it is deleted.
    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;

    // Optional caption over the frame; captionFont belongs to the caller and must outlive the knob.
    juce::String caption;
    const juce::Font* captionFont = nullptr;
    juce::Colour captionColour;
    int captionX = 0;
    int captionY = 0;

    // The frame paint() draws for the current value.
    int currentFrame() const;

private:
    PixelExactCells drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace VTA
