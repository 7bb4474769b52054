#pragma once

#include "editor/PresetBoxLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

class BaseProcessor;

// The factory-program selector of the bottom bar: lists the processor's programs by name and
// makes the chosen one current.
class PresetManager : public juce::Component
{
    // First, so that it outlives the box and any list the box has open.
    PresetBoxLook look;

public:
    explicit PresetManager (BaseProcessor& processor);
    ~PresetManager() override;

    void resized() override;

    BaseProcessor& processor;
    juce::ComboBox comboBox;

private:
    void presetSelected();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace VTA
