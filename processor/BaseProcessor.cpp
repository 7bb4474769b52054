// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/BaseProcessor.h"

#include "processor/HostNotifiedChange.h"

#include <cmath>
#include <new>
#include <thread>

namespace VTA
{

namespace
{
    // Smallest movement of a parameter that is worth handing to the engine.
    constexpr float parameterResendThreshold = 0.0001f;

    // What the engine runs at until the host gives a rate it can use.
    constexpr double fallbackSampleRate = 44100.0;
}

BaseProcessor::BaseProcessor (const BusesProperties& buses) : juce::AudioProcessor (buses), apvts (*this, nullptr) {}

BaseProcessor::~BaseProcessor() = default;

BaseProcessor::TestAccess BaseProcessor::testAccess()
{
    return { programChangeBlocked, configChanged,   outputParamIds, numOutputParams,
             inputValues,          lastInputValues, numInputParams, numPrograms };
}

void BaseProcessor::parameterApplied (int, float) {}

void BaseProcessor::createPrograms() {}

void BaseProcessor::setParameterValue (int slot, float value)
{
    setNotifyingHost (*apvts.getParameter (inputParamIds[slot]), value);
}

const juce::String BaseProcessor::getName() const { return JucePlugin_Name; }

void BaseProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    if (preparedSampleRate.load() == 0.0)
        programChangeBlocked.store (true, std::memory_order_relaxed);

    // A rate of 0, below 0 or not finite would turn every filter of the engine into NaN: the
    // engine keeps the last usable rate instead (44100 Hz before any).
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
        lastUsableSampleRate = sampleRate;

    const auto engineRate = lastUsableSampleRate > 0.0 ? lastUsableSampleRate : fallbackSampleRate;

    // The engine compares its configuration exactly and runs its whole set-up (which returns
    // its parameters to their start values) on any difference and after a set-up that failed;
    // then every parameter goes to it again. Only its first set-up matches what was sent.
    const bool engineSetUpRuns = ! engineReady.load (std::memory_order_relaxed) || engineRate != engineSampleRate
        || maximumExpectedSamplesPerBlock != preparedBlockSize.load() || numInputs != preparedNumInputs.load()
        || numOutputs != preparedNumOutputs.load();

    if (engineSetUpRuns && enginePreparedBefore)
        configChanged = true;

    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumExpectedSamplesPerBlock;
    preparedNumInputs = numInputs;
    preparedNumOutputs = numOutputs;
    enginePreparedBefore = true;
    engineSampleRate = engineRate;

    try
    {
        dspEngine->prepare (engineRate, maximumExpectedSamplesPerBlock, numInputs, numOutputs);
        engineReady.store (true, std::memory_order_relaxed);
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory in the set-up: nothing may reach the host's C code. Blocks stay
        // silent until a later prepare, which runs the whole set-up again.
        engineReady.store (false, std::memory_order_relaxed);
    }

    setLatencySamples (dspEngine->latency);
}

void BaseProcessor::releaseResources() {}

void BaseProcessor::syncParameters()
{
    for (int slot = 0; slot < numInputParams; ++slot)
    {
        const float value = inputValues[slot]->load();

        if (std::abs (lastInputValues[slot] - value) >= parameterResendThreshold || configChanged)
        {
            lastInputValues[slot] = value;
            dspEngine->setParameter (slot, value);
            parameterApplied (slot, value);
        }
    }

    configChanged = false;

    // The meters tell the host nothing, neither edits nor values: hosts take any automated value
    // for a change the user made and mark their session modified. Hosts that poll read the value,
    // and so do the saved state and the editor.
    meterWriteInFlight.store (true);

    if (meterWriteHolds.load() == 0)
        for (int slot = 0; slot < numOutputParams; ++slot)
            apvts.getParameter (outputParamIds[slot])->setValue ((float) dspEngine->getOutputValue (slot));

    meterWriteInFlight.store (false);
}

BaseProcessor::MeterWritesHeld::MeterWritesHeld (BaseProcessor& processorToHold) : processor (processorToHold)
{
    // The audio thread never waits for this; it only skips its meter writes while they are held.
    ++processor.meterWriteHolds;

    while (processor.meterWriteInFlight.load())
        std::this_thread::yield();
}

BaseProcessor::MeterWritesHeld::~MeterWritesHeld() { --processor.meterWriteHolds; }

template <typename Sample>
void BaseProcessor::processBlockWithEngine (juce::AudioBuffer<Sample>& buffer)
{
    // The host sets no floating-point mode; keep decaying tails out of the subnormal range.
    juce::ScopedNoDenormals noDenormals;

    programChangeBlocked.store (false, std::memory_order_relaxed);
    syncParameters();

    if (! engineReady.load (std::memory_order_relaxed))
    {
        clearOutputs (buffer);
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    dspEngine->process (buffer.getNumSamples(), channels, channels);
}

template <typename Sample>
void BaseProcessor::clearOutputs (juce::AudioBuffer<Sample>& buffer)
{
    // The side-chain channels are the host's own input buffers; only the outputs are ours.
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = 0; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

template <typename Sample>
void BaseProcessor::processBlockBypassedWithEngine (juce::AudioBuffer<Sample>& buffer)
{
    if (getLatencySamples() != 0 && ! engineReady.load (std::memory_order_relaxed))
    {
        clearOutputs (buffer);
        return;
    }

    if (getLatencySamples() != 0)
    {
        juce::ScopedNoDenormals noDenormals;
        auto* const* channels = buffer.getArrayOfWritePointers();
        dspEngine->processBypassed (buffer.getNumSamples(), channels, channels);
        return;
    }

    // Unprepared: what JUCE does by default, silence the outputs that have no input.
    const auto numMainInputs = getMainBusNumInputChannels();

    for (int channel = numMainInputs; channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockWithEngine (buffer);
}
void BaseProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBlockWithEngine (buffer);
}
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockBypassedWithEngine (buffer);
}
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBlockBypassedWithEngine (buffer);
}

bool BaseProcessor::supportsDoublePrecisionProcessing() const { return true; }
double BaseProcessor::getTailLengthSeconds() const { return 0.0; }
bool BaseProcessor::acceptsMidi() const { return false; }
bool BaseProcessor::producesMidi() const { return false; }
bool BaseProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* BaseProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }

bool BaseProcessor::mainBusesEnabled (const BusesLayout& layouts)
{
    return layouts.getMainInputChannelSet() != juce::AudioChannelSet::disabled()
        && layouts.getMainOutputChannelSet() != juce::AudioChannelSet::disabled();
}

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! mainBusesEnabled (layouts))
        return false;

    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainInput.size() > 2 || mainOutput.size() > 2)
        return false;

    return mainInput == mainOutput;
}

} // namespace VTA
