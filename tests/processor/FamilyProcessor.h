// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordingEngine.h"
#include "processor/BaseProcessor.h"

#include <functional>
#include <utility>

namespace kq3test
{

// A processor of this family, not the product: stereo in and out, the parameters that the
// test registers, no programs, and a recording engine.
class FamilyProcessor : public VTA::BaseProcessor
{
public:
    using Registrations = std::function<void (FamilyProcessor&)>;

    explicit FamilyProcessor (Registrations registrations)
        : BaseProcessor (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          registerAll (std::move (registrations))
    {
        dspEngine.reset (engine = new RecordingEngine());
        createParameters();
        apvts.state = juce::ValueTree ("OK");
        createPrograms();
    }

    void createParameters() override { registerAll (*this); }
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    void set (const juce::String& id, float value) { apvts.getParameter (id)->setValueNotifyingHost (value); }

    void block()
    {
        juce::AudioBuffer<float> buffer (2, 16);
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
    }

    Registrations registerAll;
    RecordingEngine* engine = nullptr;
};

} // namespace kq3test
