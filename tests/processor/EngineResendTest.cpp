// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/KQ3TarnixDspInternals.h"
#include "processor/KQ3TarnixProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// What the engine holds after receiving these values from scratch.
std::unique_ptr<VTA::KQ3TarnixDsp> referenceEngine (double sampleRate,
                                                    std::initializer_list<std::pair<int, float>> values)
{
    // Built apart from any processor and prepared before the values arrive, so its state comes
    // from these calls alone.
    auto engine = std::make_unique<VTA::KQ3TarnixDsp> (nullptr);
    engine->prepare (sampleRate, 512, 4, 2);

    for (const auto& [slot, value] : values)
        engine->setParameter (slot, value);

    return engine;
}

// Compares without tolerance, since both engines should reach their values through the same
// arithmetic. EXPECT rather than ASSERT lets one run list each field that differs.
void expectSameParameterState (VTA::KQ3TarnixDsp& actual, VTA::KQ3TarnixDsp& expected, const char* when)
{
    for (int i = 0; i < VTA::KQ3TarnixDsp::numSmoothedValues; ++i)
        EXPECT_EQ (internals (actual).targets[i], internals (expected).targets[i]) << when << ", value " << i;

    EXPECT_EQ (internals (actual).powerOn, internals (expected).powerOn) << when;
    EXPECT_EQ (internals (actual).attackValue, internals (expected).attackValue) << when;
    EXPECT_EQ (internals (actual).releaseValue, internals (expected).releaseValue) << when;
    EXPECT_EQ (internals (actual).attackCoeff, internals (expected).attackCoeff) << when;
    EXPECT_EQ (internals (actual).releaseCoeff, internals (expected).releaseCoeff) << when;
}
}

TEST (EngineResend, SettingsStayInForceWhenTheRateMovesByTheLeastAmount)
{
    VTA::KQ3TarnixProcessor processor;
    // These indices are host order, while the reference engine takes slots: parameter 6 is slot 4,
    // 7 is slot 5 and 2 is slot 1.
    processor.getParameters()[6]->setValueNotifyingHost (1.0f); // Ratio
    processor.getParameters()[7]->setValueNotifyingHost (0.2f); // Attack
    processor.getParameters()[2]->setValueNotifyingHost (0.0f); // Limit

    juce::AudioBuffer<float> buffer (4, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // Taken once and used after both preparations, so the processor has to keep the same engine
    // object.
    auto& engine = *static_cast<VTA::KQ3TarnixDsp*> (processor.dspEngine.get());

    processor.prepareToPlay (44100.0, 512);
    // A silent block runs between preparation and comparison, so settings may reach the engine in
    // either step.
    processor.processBlock (buffer, midi);
    expectSameParameterState (engine,
                              *referenceEngine (44100.0, { { 1, 0.0f }, { 4, 1.0f }, { 5, 0.2f } }),
                              "first preparation");

    // The next double above 44100 is only about 7e-12 higher. Narrowed to float it is 44100 again,
    // so a comparison of rates in float would miss the change.
    const auto nextRate = std::nextafter (44100.0, 1.0e6);
    processor.prepareToPlay (nextRate, 512);
    processor.processBlock (buffer, midi);
    expectSameParameterState (engine,
                              *referenceEngine (nextRate, { { 1, 0.0f }, { 4, 1.0f }, { 5, 0.2f } }),
                              "after the nearest rate");
}
