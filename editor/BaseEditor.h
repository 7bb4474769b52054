// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/About.h"
#include "editor/Menu.h"
#include "editor/PresetManager.h"
#include "editor/widgets/ArtworkImage.h"
#include "editor/widgets/ImageButton.h"
#include "editor/widgets/Knob.h"
#include "editor/widgets/Meter.h"
#include "editor/widgets/TransparentButton.h"
#include "editor/EditorLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace VTA
{

class BaseProcessor;

// The editor window of this family of plug-ins: fixed size from the background picture, the
// bottom bar, the About panel, the preset box, the settings menu and the meter timer. A product
// editor only creates its controls and hands them over with addKnob, addButton and addMeter.
class BaseEditor : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    explicit BaseEditor (BaseProcessor& processorToUse);
    ~BaseEditor() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& control) override;

    void timerCallback() override;

    // Each takes ownership of a widget allocated with new; a null one is ignored.
    void addKnob (Knob* knob, int slot);
    void addButton (juce::Button* button, int slot);
    void addMeter (Meter* meter, int meterId);

    // Whether a change of the process-wide GUI scale may happen now. Every editor on screen
    // follows it at once, and JUCE's client sizes a window only through the host's sizeWindow:
    // without it, a window on screen would be sized wrongly, or chase its own size for ever.
    bool guiScaleMayChange();

    static constexpr int meterPeriodMs = 41;

    BaseProcessor& baseProcessor;
    int bottomBarHeight = EditorLayout::bottomBarHeight;
    Menu menu;
    int baseWidth = 0;
    int baseHeight = 0;
    ArtworkImage background;
    ImageButton settingsButton;
    TransparentButton aboutButton;
    ImageButton bannerButton;
    PresetManager presetManager;
    About about;
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    // Meters by meter id, owned.
    std::map<int, std::unique_ptr<Meter>> meters;

private:
    void feedMeter (int meterId, Meter& meter);
    void settingsButtonClicked();
    void bannerClicked();
    void aboutButtonClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseEditor)
};

} // namespace VTA
