// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/PixelExactCells.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

// A push button drawn from a vertical film strip: one frame while up, another while held.
class ImageButton : public juce::Button
{
public:
    ImageButton (juce::Image image, juce::Rectangle<int> bounds);
    ~ImageButton() override;

    // An invalid image leaves the frame sizes at 0: the button draws nothing but still clicks.
    void setImage (juce::Image image, int numFrames);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int upFrame = 0;
    int downFrame = 1;
    juce::Image filmStrip;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    PixelExactCells drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton)
};

} // namespace VTA
