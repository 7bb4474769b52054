// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

// Dresses the bottom bar's preset box and its pop-up list in the panel's graphite and amber, in
// a type small enough for every name to show whole in the box.
class PresetBoxLook : public juce::LookAndFeel_V4
{
public:
    PresetBoxLook();

    // Colours sampled from the artwork (Background.png, banner.png).
    static constexpr juce::uint32 boxColour = 0xff141518; // between the bar's black and the plate
    static constexpr juce::uint32 outlineColour = 0xff34363b; // the plate's bevel
    static constexpr juce::uint32 textColour = 0xffb8bdc4; // the banner's lettering
    static constexpr juce::uint32 hintColour = 0xff9da2a9; // dimmed lettering, for no selection
    static constexpr juce::uint32 amberColour = 0xffffa53c; // the lit rings and logo

    static constexpr float fontHeight = 12.0f;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    juce::Font getPopupMenuFont() override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBoxLook)
};

} // namespace VTA
