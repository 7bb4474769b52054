// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/BaseDsp.h"
#include "processor/ProgramRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace VTA
{

// The audio processor of this family of plug-ins: the parameter tree, the slot tables
// that map parameters onto the engine, the factory programs, the engine and the
// per-block hand-over between them.
class BaseProcessor : public juce::AudioProcessor,
                      public juce::VSTCallbackHandler
{
public:
    static constexpr int maxSlots = 64;
    static constexpr int maxPrograms = 32;

    using StringFromValue = std::function<juce::String (float value, int maximumLength)>;
    using ValueFromString = std::function<float (const juce::String& text)>;

    explicit BaseProcessor (const BusesProperties& buses);
    ~BaseProcessor() override;

    // Own hooks, in this order.
    virtual void createParameters() = 0;
    virtual void parameterApplied (int slot, float value);
    virtual void createPrograms();
    virtual void setParameterValue (int slot, float value);

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // juce::VSTCallbackHandler: the VST 2 host's callback, kept for the editor's questions.
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value, void* ptr,
                                                           float opt) override;
    void handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback) override;

    // Whether the host resizes the editor's window when asked (canDo "sizeWindow"); outside a
    // VST 2 host nobody else owns the window, so yes.
    bool hostCanSizeWindow();

    // Hands every changed input value to the engine, then publishes the engine's output
    // values into their meter parameters.
    void syncParameters();

    // Parameter registration, used by createParameters.
    void addFloatParameter (int slot, const juce::String& id, float defaultValue, StringFromValue stringFromValue,
                            ValueFromString valueFromString, bool isMeta);
    void addChoiceParameter (int slot, const juce::String& id, int defaultIndex);
    void addOutputParameter (int slot, const juce::String& id, juce::AudioProcessorParameter::Category category);

    // Whether both main buses are there; no layout without them can be processed.
    static bool mainBusesEnabled (const BusesLayout& layouts);

    // The shared "Off" / "On" list of every choice parameter.
    static const juce::StringArray& offOnChoices();

    // The processor's own bookkeeping, which nothing outside it reads but the tests.
    struct TestAccess
    {
        std::atomic<bool>& programChangeBlocked;
        bool& configChanged;
        juce::String (&outputParamIds)[maxSlots];
        int& numOutputParams;
        std::atomic<float>* (&inputValues)[maxSlots];
        float (&lastInputValues)[maxSlots];
        int& numInputParams;
        int& numPrograms;
    };
    TestAccess testAccess();

    // Members, in this order. The program-change block is set and cleared by the audio
    // thread and by the host's thread alike.
protected:
    std::atomic<bool> programChangeBlocked { true };
    bool configChanged = false;
    juce::String outputParamIds[maxSlots];
    int numOutputParams = 0;
    std::atomic<float>* inputValues[maxSlots] {};
    float lastInputValues[maxSlots] {};
    int numInputParams = 0;

public:
    ProgramRecord programs[maxPrograms];

protected:
    int numPrograms = 0;
    int currentProgram = 0;

public:
    std::atomic<int> programInForce { -1 }; // the program last applied or restored; -1 none
    std::unique_ptr<BaseDsp> dspEngine;
    juce::AudioProcessorValueTreeState apvts;
    juce::String inputParamIds[maxSlots];
    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<int> preparedNumInputs { 0 };
    std::atomic<int> preparedNumOutputs { 0 };

private:
    // While one of these lives, blocks leave the meters alone: a restored state sets them itself
    // without telling the host. It waits for a meter write in progress to finish.
    class MeterWritesHeld
    {
    public:
        explicit MeterWritesHeld (BaseProcessor& processor);
        ~MeterWritesHeld();

    private:
        BaseProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (MeterWritesHeld)
    };

    // Sets the meters to a new state's values (or their defaults) without telling the host, and
    // gives the state the values they then hold, so that the tree finds nothing to change.
    void setMetersQuietlyFrom (juce::ValueTree& newState);

    // The first program whose every value the parameters hold exactly, or -1.
    int programMatchingValues();

    std::function<VstHostCallbackType> hostCallback;
    // What the engine was last prepared with: the rate it was given (never one it cannot
    // use), whether any preparation came before, and whether its set-up succeeded.
    double engineSampleRate = 0.0;
    double lastUsableSampleRate = 0.0;
    bool enginePreparedBefore = false;
    std::atomic<bool> engineReady { false };
    std::atomic<int> meterWriteHolds { 0 }; // one per restore in progress, on any thread
    std::atomic<bool> meterWriteInFlight { false };

    template <typename Sample>
    void processBlockWithEngine (juce::AudioBuffer<Sample>& buffer);

    template <typename Sample>
    void clearOutputs (juce::AudioBuffer<Sample>& buffer);

    template <typename Sample>
    void processBlockBypassedWithEngine (juce::AudioBuffer<Sample>& buffer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace VTA
