// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PresetBoxLook.h"

namespace VTA
{

namespace
{
    constexpr float cornerSize = 2.5f;
    constexpr int arrowZoneWidth = 18; // narrower than the default 30, leaving the text more room
    constexpr float narrowestScale = 0.9f;
    constexpr float smallestFontHeight = 9.0f;
    constexpr int labelPadding = 4;

    juce::BorderSize<int> labelBorder() { return { 1, labelPadding, 1, labelPadding }; }

    juce::Rectangle<int> labelBounds (const juce::ComboBox& box)
    {
        return { 1, 1, box.getWidth() - arrowZoneWidth - 2, box.getHeight() - 2 };
    }
}

PresetBoxLook::PresetBoxLook()
{
    using juce::Colour;

    setColour (juce::ComboBox::backgroundColourId, Colour (boxColour));
    setColour (juce::ComboBox::outlineColourId, Colour (outlineColour));
    setColour (juce::ComboBox::focusedOutlineColourId, Colour (amberColour).withAlpha (0.6f));
    setColour (juce::ComboBox::textColourId, Colour (textColour));
    setColour (juce::ComboBox::arrowColourId, Colour (amberColour));
    setColour (juce::ComboBox::buttonColourId, Colour (boxColour));

    setColour (juce::PopupMenu::backgroundColourId, Colour (boxColour));
    setColour (juce::PopupMenu::textColourId, Colour (textColour));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Colour (amberColour));
    setColour (juce::PopupMenu::highlightedTextColourId, Colour (boxColour));
    setColour (juce::PopupMenu::headerTextColourId, Colour (textColour));
}

void PresetBoxLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    // The outline warms up while the pointer is over the box or its list is open.
    const auto active = box.isEnabled() && (box.isMouseOver (true) || box.isPopupActive());
    g.setColour (active ? box.findColour (juce::ComboBox::focusedOutlineColourId)
                        : box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);

    const auto zone =
        juce::Rectangle<float> ((float) (width - arrowZoneWidth), 0.0f, (float) arrowZoneWidth, (float) height);
    const auto cx = zone.getCentreX() - 1.0f, cy = zone.getCentreY();

    juce::Path arrow;
    arrow.startNewSubPath (cx - 3.5f, cy - 1.75f);
    arrow.lineTo (cx, cy + 1.75f);
    arrow.lineTo (cx + 3.5f, cy - 1.75f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 1.0f : 0.3f));
    g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font PresetBoxLook::getComboBoxFont (juce::ComboBox& box)
{
    juce::Font font (juce::jmin (fontHeight, (float) box.getHeight() * 0.7f));

    // Linux's usual sans faces (DejaVu, Verdana) run wide: narrow the type a little, and make it
    // smaller only if that is not enough, so that the longest text still shows whole.
    const auto room = (float) labelBorder().subtractedFrom (labelBounds (box)).getWidth();
    auto widest = font.getStringWidthFloat (box.getTextWhenNothingSelected());

    for (int i = 0; i < box.getNumItems(); ++i)
        widest = juce::jmax (widest, font.getStringWidthFloat (box.getItemText (i)));

    if (room <= 0.0f || widest <= room)
        return font;

    // Half a pixel spare, so that rounding cannot tip the longest text into an ellipsis.
    const auto scale = (room - 0.5f) / widest;

    if (scale >= narrowestScale)
        return font.withHorizontalScale (scale);

    return font.withHorizontalScale (narrowestScale)
        .withHeight (juce::jmax (smallestFontHeight, font.getHeight() * scale / narrowestScale));
}

void PresetBoxLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (labelBounds (box));
    label.setBorderSize (labelBorder());
    label.setFont (getComboBoxFont (box));
}

void PresetBoxLook::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // Where the label would draw it, in a dimmed grey that stays legible on the dark box.
    const auto font = label.getLookAndFeel().getLabelFont (label);
    const auto area = label.getBorderSize().subtractedFrom (label.getBounds());

    g.setColour (juce::Colour (hintColour).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(), 1, 1.0f);
}

juce::Font PresetBoxLook::getPopupMenuFont() { return juce::Font (fontHeight); }

void PresetBoxLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (0, 0, width, height);
}

} // namespace VTA
