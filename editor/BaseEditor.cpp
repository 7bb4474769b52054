// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BaseEditor.h"

#include "editor/LayoutBounds.h"
#include "editor/WebLinks.h"
#include "processor/BaseProcessor.h"

#include <ProductResources.h>
#include <SharedResources.h>

namespace VTA
{

namespace
{
    juce::Image sharedImage (const char* name)
    {
        int size = 0;
        const auto* data = SharedResources::getNamedResource (name, size);
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    // Every editor of the process, message thread only.
    juce::Array<BaseEditor*>& liveEditors()
    {
        static juce::Array<BaseEditor*> editors;
        return editors;
    }
}

BaseEditor::BaseEditor (BaseProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse), baseProcessor (processorToUse), menu (*this),
      settingsButton (juce::Image(), juce::Rectangle<int>()), bannerButton (juce::Image(), juce::Rectangle<int>()),
      presetManager (processorToUse)
{
    liveEditors().add (this);
    setOpaque (true);

    const auto picture =
        juce::ImageCache::getFromMemory (ProductResources::Background_png, ProductResources::Background_pngSize);

    baseWidth = picture.isValid() ? picture.getWidth() / 2 : 0;
    baseHeight = (picture.isValid() ? picture.getHeight() / 2 : 0) + bottomBarHeight;

    setBounds (0, 0, baseWidth, baseHeight);

    addAndMakeVisible (background);
    background.addMouseListener (this, true);
    background.setArtwork (picture);

    addAndMakeVisible (bannerButton);
    bannerButton.setImage (sharedImage ("banner_png"), EditorLayout::barButtonFrames);
    bannerButton.onClick = [this] { bannerClicked(); };

    // Shown, so that users can pick a factory program in the editor and not only in the host.
    addAndMakeVisible (presetManager);

    addAndMakeVisible (settingsButton);
    settingsButton.setImage (sharedImage ("settings_png"), EditorLayout::barButtonFrames);
    settingsButton.onClick = [this] { settingsButtonClicked(); };

    // The product editor moves the About area onto its artwork.
    aboutButton.setBounds (boundsOf (EditorLayout::baseAboutArea));
    addAndMakeVisible (aboutButton);
    aboutButton.onClick = [this] { aboutButtonClicked(); };

    // Hidden behind the background, which covers the same area, until asked for.
    addAndMakeVisible (about);
    about.toBack();
}

BaseEditor::~BaseEditor()
{
    liveEditors().removeFirstMatchingValue (this);
    stopTimer();

    meters.clear();
}

void BaseEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (getBounds());
}

void BaseEditor::resized()
{
    const auto w = baseWidth, h = baseHeight, b = bottomBarHeight;

    // The size is fixed: whatever we are given, we go back to ours.
    setBounds (0, 0, w, h);
    background.setBounds (0, 0, w, h - b);
    bannerButton.setBounds (boundsOf (EditorLayout::bannerBounds (h)));
    presetManager.setBounds (boundsOf (EditorLayout::presetBoxBounds (w, h)));
    settingsButton.setBounds (boundsOf (EditorLayout::settingsBounds (w, h)));
    about.setBounds (0, 0, w, h - b);
}

void BaseEditor::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        menu.show();
}

void BaseEditor::timerCallback()
{
    for (auto& [meterId, meter] : meters)
        feedMeter (meterId, *meter);
}

void BaseEditor::feedMeter (int meterId, Meter& meter)
{
    meter.setValue (baseProcessor.dspEngine->getMeterValue (meterId));
}

bool BaseEditor::guiScaleMayChange()
{
    if (baseProcessor.hostCanSizeWindow())
        return true;

    // An editor that is not on screen yet opens at whatever scale is in force.
    for (auto* other : liveEditors())
        if (other->getPeer() != nullptr)
            return false;

    return true;
}

void BaseEditor::addKnob (Knob* knob, int slot)
{
    // Nothing to own or bind; a null entry would only trip up the menu's setters.
    if (knob == nullptr)
        return;

    addAndMakeVisible (knob);
    knobs.add (knob);
    const auto& id = baseProcessor.inputParamIds[slot];
    knob->setComponentID (id);
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (baseProcessor.apvts, id, *knob));
}

void BaseEditor::addButton (juce::Button* button, int slot)
{
    if (button == nullptr)
        return;

    addAndMakeVisible (button);
    buttons.add (button);
    const auto& id = baseProcessor.inputParamIds[slot];
    button->setComponentID (id);
    buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (baseProcessor.apvts, id, *button));
}

void BaseEditor::addMeter (Meter* meter, int meterId)
{
    if (meter == nullptr)
        return;

    // A meter registered again under the same id replaces the first, which we own.
    auto& owned = meters[meterId];
    if (owned.get() != meter)
        owned.reset (meter);

    addAndMakeVisible (meter);

    // Meters start at 0, which an inverted strip shows as full; show the reading from the start.
    feedMeter (meterId, *meter);

    if (! isTimerRunning())
        startTimer (meterPeriodMs);
}

int BaseEditor::getControlParameterIndex (juce::Component& control)
{
    const auto id = control.getComponentID();

    if (auto* parameter = baseProcessor.apvts.getParameter (id); parameter != nullptr && id.isNotEmpty())
        return parameter->getParameterIndex();

    return -1;
}

void BaseEditor::settingsButtonClicked() { menu.show(); }

void BaseEditor::bannerClicked() { WebLinks::openHomePage (this); }

void BaseEditor::aboutButtonClicked() { about.toFront (true); }

} // namespace VTA
