// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/About.h"

#include "editor/ProductInfo.h"

#include <ProductResources.h>
#include <SharedResources.h>

#include <cmath>

namespace VTA
{

namespace
{
    // The label is as wide as the text would be at this height, and as high as the font.
    constexpr float measuringHeight = 16.0f;

    // Distance of the label from the panel's right edge and top, before the product moves it.
    constexpr int labelRightInset = 115;
    constexpr int labelTop = 115;
}

About::About()
    : juce::Component ("About"), versionLabel (juce::String(), juce::String()), background ("AboutBackground")
{
    setOpaque (true);

    background.setArtwork (
        juce::ImageCache::getFromMemory (ProductResources::About_png, ProductResources::About_pngSize));
    background.addMouseListener (this, true);
    addAndMakeVisible (background);

    versionText = juce::String ("VERSION ") + ProductInfo::version + " BUILD " + ProductInfo::buildNumber;

    const auto typeface = juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                                   (size_t) SharedResources::source_sans_pro_otfSize);
    const juce::Font font (typeface);

    juce::GlyphArrangement measure;
    measure.addLineOfText (font.withHeight (measuringHeight), versionText, 0.0f, 0.0f);
    const auto textWidth = measure.getBoundingBox (0, -1, true).getWidth();

    versionLabel.setSize ((int) std::ceil (textWidth), (int) font.getHeight());
    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (font);
    addAndMakeVisible (versionLabel);
}

About::~About() = default;

void About::mouseUp (const juce::MouseEvent&) { toBack(); }

void About::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (getBounds());
}

void About::resized()
{
    background.setBounds (0, 0, getWidth(), getHeight());
    versionLabel.setTopLeftPosition (getWidth() - versionLabel.getWidth() - labelRightInset, labelTop);
}

} // namespace VTA
