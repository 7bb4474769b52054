// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/PixelExactCells.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VTA
{

// An on/off button drawn from a strip of two rows (one per state), each row holding
// numColumns frames side by side. The look-and-feel's tick box is never drawn.
class Toggle : public juce::ToggleButton
{
public:
    Toggle (const juce::String& imageName, juce::Rectangle<int> bounds);
    ~Toggle() override;

    void setNumColumns (int n);
    void setColumn (int c);

    // The row drawn for the current state: 0 the top row, 1 the bottom one.
    int currentRow() const;

    void mouseDoubleClick (const juce::MouseEvent&) override;

    // Through the Button's own painting, which also ends the down state of a triggerClick().
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool inverted = false; // swaps which row shows "on"
    std::function<void()> onDoubleClick;
    juce::Image filmStrip;
    int frameWidth = 0;
    int rowHeight = 0;
    int numColumns = 1;
    int column = 0;

private:
    PixelExactCells drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};

} // namespace VTA
