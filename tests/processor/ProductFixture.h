// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordingEngine.h"
#include "processor/KQ3TarnixProcessor.h"
#include "processor/ParameterLink.h"

#include <memory>
#include <string>
#include <vector>

namespace kq3test
{

// The product processor with its engine swapped for a recorder, so that blocks can be
// processed without depending on the compressor's own behaviour.
inline std::unique_ptr<VTA::KQ3TarnixProcessor> makeProduct()
{
    auto processor = std::make_unique<VTA::KQ3TarnixProcessor>();
    processor->dspEngine = std::make_unique<RecordingEngine>();
    return processor;
}

// Prepares again on each call, then runs one silent block of exactly the prepared 64 samples.
// Tests use it to bring a new processor into the state it has once a host has started playback.
inline void processOneBlock (VTA::BaseProcessor& processor)
{
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (4, 64);
    // A new AudioBuffer holds indeterminate samples, so silence has to be written explicitly.
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// The lookup returns null for an unknown id and is dereferenced unchecked, so the id must be one
// the processor has registered.
inline juce::RangedAudioParameter& parameter (VTA::BaseProcessor& processor, const juce::String& id)
{
    return *processor.apvts.getParameter (id);
}

// What the host side of a processor hears: value changes and gestures, by host index.
struct HostEvents : juce::AudioProcessorListener
{
    // The processor is held by reference and is used again in the destructor, so declare this
    // object after the processor it listens to.
    explicit HostEvents (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEvents() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("end " + std::to_string (index));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    struct Change
    {
        int index;
        float value;
        // Compares floats exactly, so an expected value must be the very float that was sent.
        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    juce::AudioProcessor& processor;
    std::vector<Change> changes;
    std::vector<std::string> gestures;
};

// Lets a failed comparison print readable pairs such as {9, 0.286}. It sits in the namespace of
// HostEvents so that GoogleTest finds it by argument-dependent lookup.
inline std::ostream& operator<< (std::ostream& out, const HostEvents::Change& change)
{
    return out << "{" << change.index << ", " << change.value << "}";
}

} // namespace kq3test
