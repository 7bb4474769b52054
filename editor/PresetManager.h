// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PresetBoxLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

class BaseProcessor;

// The factory-program selector of the bottom bar: lists the processor's programs by name, makes
// the chosen one current (again, when it is the one shown), and shows the program really in
// force: a choice the processor swallowed, a host's choice or a restored state shows as it is.
class PresetManager : public juce::Component,
                      private juce::Timer
{
    // First, so that it outlives the box and any list the box has open.
    PresetBoxLook look;

public:
    explicit PresetManager (BaseProcessor& processor);
    ~PresetManager() override;

    void resized() override;

    // Shows the processor's program in force, or "No preset Selected" when there is none.
    void showProgramInForce();

    static constexpr int refreshPeriodMs = 100;

    BaseProcessor& processor;
    juce::ComboBox comboBox;

private:
    void presetSelected();
    void applyProgram (int index);
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace VTA
