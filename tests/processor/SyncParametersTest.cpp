// SPDX-License-Identifier: GPL-3.0-or-later
#include "FamilyProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using Sent = std::vector<std::pair<int, float>>;

// Two controls and one meter.
void twoControlsAndAMeter (kq3test::FamilyProcessor& p)
{
    // The meter is registered first and takes host index 0, so the controls have host indices 1
    // and 2 while their slots, which Sent records, are 0 and 1.
    p.addOutputParameter (0, "Meter", juce::AudioProcessorParameter::genericParameter);
    p.addFloatParameter (0, "First", 0.5f, {}, {}, false);
    p.addFloatParameter (1, "Second", 0.25f, {}, {}, false);
}

// Records what listeners of one parameter hear, in order.
struct EventLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { events.push_back ("value " + std::to_string (value)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
    std::vector<std::string> events;
};

class SyncParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        processor.block();
        // Forgets what the first block after preparation sent, so each test sees only what its own
        // blocks send.
        processor.engine->sent.clear();
    }

    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
};
}

// What a host hears of the processor: JUCE's client is one of its listeners.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("value " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { events.push_back ("changed"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }
    std::vector<std::string> events;
};

TEST_F (SyncParametersTest, QuietBlockSendsNothingAndWritesTheMeterWithoutTellingTheHost)
{
    HostLog host;
    processor.addListener (&host);
    processor.engine->outputValue = 0.75;

    processor.block();

    // The processor belongs to the fixture and outlives host, so the listener must be removed
    // before host goes out of scope.
    processor.removeListener (&host);
    EXPECT_TRUE (processor.engine->sent.empty());
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE (host.events.empty()) << host.events.front();
    // The engine's 0.75 must arrive in the parameter, in the raw value and in a copied state,
    // although no listener was told.
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("Meter")->getValue(), 0.75f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("Meter")->load(), 0.75f);
    EXPECT_EQ ((float) processor.apvts.copyState().getChildWithProperty ("id", "Meter").getProperty ("value"), 0.75f)
        << "the saved state holds it";
}

TEST_F (SyncParametersTest, SmallStepsAreSentOnceTheirSumReachesTheThreshold)
{
    // Each step is 0.00006, too small to send by itself. The comparison is with the value last
    // sent, so the second step makes the difference 0.00012 and goes out; comparing with the
    // previous block would lose slow movements.
    processor.set ("First", 0.50006f);
    processor.block();
    EXPECT_TRUE (processor.engine->sent.empty());

    processor.set ("First", 0.50012f);
    processor.block();
    EXPECT_EQ (processor.engine->sent, (Sent { { 0, 0.50012f } }));

    processor.block();
    EXPECT_EQ (processor.engine->sent.size(), 1u);
}

TEST (SyncParameters, FirstBlockSendsOnlyValuesThatDifferFromTheirDefaults)
{
    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
    // Set before preparation, so the first block finds 0.75 against a default of 0.25 and sends
    // slot 1. First still equals its default and is left out.
    processor.set ("Second", 0.75f);
    processor.prepareToPlay (44100.0, 512);
    processor.block();

    EXPECT_EQ (processor.engine->sent, (Sent { { 1, 0.75f } }));
}

namespace
{
struct PreparationCase
{
    const char* name;
    double secondRate;
    int secondBlockSize;
    // Whether the blocks after the second preparation must send both slots although their values
    // have not changed.
    bool resendsAll;
};

// One double step up from 44100 is about 7e-12 Hz, so even a tiny tolerance in the comparison
// would fail that row.
const PreparationCase preparationCases[] = {
    // The engine re-runs its whole set-up on any difference in the rate, so even the
    // nearest double forces every parameter to be sent again.
    { "same configuration", 44100.0, 512, false },
    { "next double up", std::nextafter (44100.0, 1.0e9), 512, true },
    { "two units in last place", std::nextafter (std::nextafter (44100.0, 1.0e9), 1.0e9), 512, true },
    { "44100.001", 44100.001, 512, true },
    { "new block size", 44100.0, 256, true },
};

class PreparationTest : public ::testing::TestWithParam<PreparationCase>
{};
}

TEST_P (PreparationTest, ChangedConfigurationSendsEverySlotOnce)
{
    const auto& c = GetParam();
    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
    processor.prepareToPlay (44100.0, 512);
    processor.block();
    processor.engine->sent.clear();

    processor.prepareToPlay (c.secondRate, c.secondBlockSize);
    processor.block();
    // The second block shows that the resend happens once and is not repeated.
    processor.block();

    // The engine is prepared again even for the same configuration; only the resending depends on
    // a difference.
    EXPECT_EQ (processor.engine->prepares.size(), 2u) << c.name;
    EXPECT_EQ (processor.engine->sent, c.resendsAll ? (Sent { { 0, 0.5f }, { 1, 0.25f } }) : Sent {}) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Rates, PreparationTest, ::testing::ValuesIn (preparationCases));

TEST (SyncParameters, FewerInputChannelsSendEverySlotOnce)
{
    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
    processor.prepareToPlay (44100.0, 512);
    processor.block();
    processor.engine->sent.clear();

    // Rate and block size stay the same below, so the change to mono is what sets off the resend.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (44100.0, 512);
    processor.block();

    EXPECT_EQ (processor.engine->prepares.back().numInputs, 1);
    EXPECT_EQ (processor.engine->sent.size(), 2u);
}

TEST (SyncParameters, ZeroRateCountsAsNeverPreparedButTheEngineRunsAt44100)
{
    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
    processor.prepareToPlay (0.0, 512);
    // Running a block clears programChangeBlocked, so the later check can tell that the second
    // preparation set it again.
    processor.block();
    EXPECT_FALSE (processor.testAccess().programChangeBlocked);
    // The rate of 0 is replaced before it reaches the engine.
    EXPECT_EQ (processor.engine->prepares.back().sampleRate, 44100.0);

    processor.prepareToPlay (48000.0, 512);

    EXPECT_TRUE (processor.testAccess().programChangeBlocked);
    EXPECT_TRUE (processor.testAccess().configChanged)
        << "the engine ran its set-up at 44100 Hz, now again at 48000 Hz";
    EXPECT_EQ (processor.preparedSampleRate.load(), 48000.0);
}

TEST (BypassPath, BeforePreparationClearsOnlyTheExtraOutputs)
{
    kq3test::FamilyProcessor processor { twoControlsAndAMeter };
    auto layout = processor.getBusesLayout();
    // Only the input becomes mono, so output channel 1 has no input of its own. The 0.5 put there
    // is stale and must be zeroed, while channel 0 passes through unchanged.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));

    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (1, 0, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 0), 0.0f);
    // Before preparation the engine is not called at all; the same call after prepareToPlay does
    // reach it.
    EXPECT_EQ (processor.engine->bypassed, 0);

    processor.prepareToPlay (44100.0, 8);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (processor.engine->bypassed, 1);
}
