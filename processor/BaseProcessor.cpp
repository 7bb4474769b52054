#include "processor/BaseProcessor.h"

#include "processor/NearlyEqual.h"

#include <cmath>

namespace VTA
{

namespace
{
    // Smallest movement of a parameter that is worth handing to the engine.
    constexpr float parameterResendThreshold = 0.0001f;
}

BaseProcessor::BaseProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      apvts (*this, nullptr)
{
}

BaseProcessor::~BaseProcessor() = default;

void BaseProcessor::parameterApplied (int, float) {}

void BaseProcessor::createPrograms() {}

void BaseProcessor::setParameterValue (int slot, float value)
{
    auto* parameter = apvts.getParameter (inputParamIds[slot]);
    parameter->beginChangeGesture();
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
    parameter->endChangeGesture();
}

const juce::String BaseProcessor::getName() const { return "Tarnix KQ-3"; }

void BaseProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const auto storedRate = preparedSampleRate.load();

    if (storedRate == 0.0)
    {
        programChangeBlocked = true;
    }
    else
    {
        // The engine compares rates exactly and runs its whole set-up (which returns its
        // parameters to their start values) on any difference, so any inexact match must
        // resend every parameter too.
        if (! nearlyEqual (storedRate, sampleRate) || storedRate != sampleRate
            || maximumExpectedSamplesPerBlock != preparedBlockSize.load()
            || numInputs != preparedNumInputs.load()
            || numOutputs != preparedNumOutputs.load())
            configChanged = true;
    }

    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumExpectedSamplesPerBlock;
    preparedNumInputs = numInputs;
    preparedNumOutputs = numOutputs;

    dspEngine->prepare (sampleRate, maximumExpectedSamplesPerBlock, numInputs, numOutputs);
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

    for (int slot = 0; slot < numOutputParams; ++slot)
    {
        const auto value = (float) dspEngine->getOutputValue (slot);
        auto* meter = apvts.getParameter (outputParamIds[slot]);
        meter->beginChangeGesture();
        meter->setValue (value);
        meter->sendValueChangedMessageToListeners (value);
        meter->endChangeGesture();
    }
}

template <typename Sample>
void BaseProcessor::processBlockWithEngine (juce::AudioBuffer<Sample>& buffer)
{
    // The host sets no floating-point mode; keep decaying tails out of the subnormal range.
    juce::ScopedNoDenormals noDenormals;

    programChangeBlocked = false;
    syncParameters();

    auto* const* channels = buffer.getArrayOfWritePointers();
    dspEngine->process (buffer.getNumSamples(), channels, channels);
}

template <typename Sample>
void BaseProcessor::processBlockBypassedWithEngine (juce::AudioBuffer<Sample>& buffer)
{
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

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processBlockWithEngine (buffer); }
void BaseProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { processBlockWithEngine (buffer); }
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processBlockBypassedWithEngine (buffer); }
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { processBlockBypassedWithEngine (buffer); }

bool BaseProcessor::supportsDoublePrecisionProcessing() const { return true; }
double BaseProcessor::getTailLengthSeconds() const { return 0.0; }
bool BaseProcessor::acceptsMidi() const { return false; }
bool BaseProcessor::producesMidi() const { return false; }
bool BaseProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainInput == juce::AudioChannelSet::disabled() || mainOutput == juce::AudioChannelSet::disabled())
        return false;

    if (mainInput.size() > 2 || mainOutput.size() > 2)
        return false;

    return mainInput == mainOutput;
}

} // namespace VTA
