// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VTA
{

// A display of one value in 0..1 that repaints only when the value changes. The editor's
// timer feeds it; concrete meters draw it.
class Meter : public juce::Component
{
public:
    explicit Meter (juce::Rectangle<int> bounds);
    ~Meter() override;

    void paint (juce::Graphics&) override = 0;

    // Values nearly equal to the stored one (compared before clamping) change nothing;
    // a value that is not a number is ignored, so the meter keeps its last reading.
    virtual void setValue (double newValue);

    std::function<juce::String (double)> valueToText;
    juce::Label* label = nullptr; // written to, not owned
    double value = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

} // namespace VTA
