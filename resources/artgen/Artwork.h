// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VTA::Art
{

// Paints every picture the editor embeds. Each image is made at twice the editor's
// pixel density and at exactly the size and frame layout the widgets expect (ArtLayout.h).
class Artwork
{
public:
    // fontFolder holds the OpenType faces the art is lettered with.
    explicit Artwork (const juce::File& fontFolder);

    enum class KnobScale
    {
        unipolar,
        bipolar
    };

    juce::Image background() const;
    juce::Image about() const;
    juce::Image knobStrip (KnobScale scale) const;
    juce::Image powerSwitch() const;
    enum class ButtonIcon
    {
        limit,
        link,
        sidechain
    };
    juce::Image toggleButton (ButtonIcon icon, int numColumns) const;
    juce::Image gainReductionMeter() const;
    juce::Image thresholdMeter() const;
    juce::Image banner() const;
    juce::Image settingsButton() const;

private:
    juce::Font labelFont (float height) const;
    juce::Font titleFont (float height) const;
    juce::Font lightFont (float height) const;

    void paintPanel (juce::Graphics&, juce::Rectangle<float> area) const;
    void paintEngraved (juce::Graphics&, const juce::String&, juce::Rectangle<float>, juce::Font, juce::Justification,
                        juce::Colour) const;
    void paintMark (juce::Graphics&, juce::Point<float> centre, float radius, bool glow) const;
    void paintKnobTicks (juce::Graphics&, juce::Rectangle<float> knobArea, KnobScale, const juce::String& minText,
                         const juce::String& midText, const juce::String& maxText) const;
    void paintKnobFrame (juce::Graphics&, juce::Rectangle<float> cell, float proportion, KnobScale) const;
    void paintButtonFrame (juce::Graphics&, juce::Rectangle<float> cell, ButtonIcon, bool on, bool alternate) const;
    void paintPowerFrame (juce::Graphics&, juce::Rectangle<float> cell, bool on) const;

    juce::Typeface::Ptr bold, demi, book, regular;
};

} // namespace VTA::Art
