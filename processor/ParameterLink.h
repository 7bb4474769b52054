// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace VTA
{

// Couples two parameters of a parameter tree: while enabled, a change of either one moves
// the other; while disabled, it only follows both values so that the next linked move is
// measured from the latest ones.
class ParameterLink : public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum Mode
    {
        sameValue = 0,
        sameDelta = 1,
        oppositeDelta = 2
    };

    ParameterLink (juce::AudioProcessorValueTreeState& apvts, const juce::String& firstId, const juce::String& secondId,
                   Mode mode);
    ~ParameterLink() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Set while the link itself moves the partner, so that the partner's echo is not linked back.
    bool updating = false;
    bool enabled = false;
    juce::AudioProcessorValueTreeState& apvts;
    juce::String firstId;
    juce::String secondId;
    std::atomic<float> lastValues[2] { { 0.0f }, { 0.0f } };
    Mode mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterLink)
};

} // namespace VTA
