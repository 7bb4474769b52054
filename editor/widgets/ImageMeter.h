// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/ChangedFrameRepaint.h"
#include "editor/widgets/Meter.h"
#include "editor/widgets/PixelExactCells.h"

namespace VTA
{

// A meter drawn as one frame of a vertical film strip.
class ImageMeter : public Meter
{
public:
    ImageMeter (const juce::String& imageName, int numFrames, juce::Rectangle<int> bounds);
    ~ImageMeter() override;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    // The frame paint() draws for the current value.
    int currentFrame() const;

    bool inverted = false; // counts frames from the end of the strip
    juce::Image filmStrip;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    PixelExactCells drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageMeter)
};

} // namespace VTA
