// SPDX-License-Identifier: GPL-3.0-or-later
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace kq3test;

namespace
{
// Loads the plug-in module through VstTestHost and checks what it reports to a VST 2 host, then
// how it handles audio under soft bypass. The fixture builds a new host for each test, so a bypass
// state or parameter value set in one is not seen by the next. Tests either dispatch opcodes or
// read the AEffect directly. Those that process audio first call start and only then switch
// bypass, and they feed ramps of known values so that the expected output can be worked out from
// the input.
class ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath()); }

    AEffect* effect() const { return host->effect(); }

    std::unique_ptr<VstTestHost> host;
};

int32_t fourCharacters (const char* text)
{
    // The first character lands in the top byte, so "K3tx" gives 0x4B337478. Going through uint8_t
    // first keeps a negative char from spreading its sign bit over the other bytes. The text must
    // have four readable bytes.
    return (int32_t) (((uint32_t) (uint8_t) text[0] << 24) | ((uint32_t) (uint8_t) text[1] << 16)
                      | ((uint32_t) (uint8_t) text[2] << 8) | (uint32_t) (uint8_t) text[3]);
}

// A different ramp on every channel, so that a channel mix-up shows.
template <typename Sample>
std::vector<std::vector<Sample>> ramps (int numChannels, int numSamples, int firstIndex)
{
    std::vector<std::vector<Sample>> channels ((size_t) numChannels, std::vector<Sample> ((size_t) numSamples));

    // Passing the count of samples already sent as firstIndex lets a ramp run on across blocks:
    // with 64, channel 0 starts at 0.065 and channel 1 at 0.130. The + 1 keeps the first sample
    // off zero, so it cannot be taken for silence.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[(size_t) c][(size_t) i] = (Sample) (0.001 * (firstIndex + i + 1) * (c + 1));

    return channels;
}
}

TEST_F (ModuleTest, AnswersWithItsIdentity)
{
    EXPECT_EQ (effect()->magic, effectMagic);
    EXPECT_EQ (effect()->uniqueID, fourCharacters ("K3tx"));
    EXPECT_EQ (effect()->version, 0x30000);
    EXPECT_EQ (host->dispatchString (op::getEffectName), "Tarnix KQ-3");
    EXPECT_EQ (host->dispatchString (op::getProductString), "Tarnix KQ-3");
    EXPECT_EQ (host->dispatchString (op::getVendorString), "Vantrel Audio");
    EXPECT_EQ (host->dispatch (op::getVendorVersion), 0x30000);
    EXPECT_EQ (host->dispatch (op::getPlugCategory), 1) << "effect";
    EXPECT_EQ (host->dispatch (op::getTailSize), 0);
    EXPECT_EQ (host->dispatch (op::getNumMidiInputChannels), 0);
    EXPECT_EQ (host->dispatch (op::getNumMidiOutputChannels), 0);
    EXPECT_EQ (host->dispatch (op::getVstVersion), 2400);
}

TEST_F (ModuleTest, FlagsAndBuses)
{
    const auto flags = (int) effect()->flags;
    for (const auto required :
         { flag::hasEditor, flag::canReplacing, flag::canDoubleReplacing, flag::programChunks, flag::noSoundInStop })
        EXPECT_NE (flags & required, 0) << "flag " << required;

    EXPECT_EQ (flags & flag::isSynth, 0);
    EXPECT_EQ (effect()->numInputs, 4) << "main input and side-chain";
    EXPECT_EQ (effect()->numOutputs, 2);
}

TEST_F (ModuleTest, PinsAreActive)
{
    for (const auto& [opcode, count] :
         { std::pair { op::getInputProperties, 4 }, std::pair { op::getOutputProperties, 2 } })
    {
        for (int pin = 0; pin < count; ++pin)
        {
            // Zeroed anew for each pin, so that an active bit or label cannot be left over from
            // the pin before.
            VstPinProperties properties {};
            ASSERT_EQ (host->dispatch (opcode, pin, 0, &properties), 1);
            EXPECT_NE (properties.flags & 1, 0) << "pin " << pin << " active";
            EXPECT_NE (properties.label[0], 0);
        }
    }
}

TEST_F (ModuleTest, LatencyIsReportedAfterMainsOn)
{
    EXPECT_EQ (effect()->initialDelay, 0);
    host->start (44100.0, 512);

    // Read with no idling in between: the field must already be right when start returns, while
    // the callback checked next may come later.
    EXPECT_EQ (effect()->initialDelay, 32);

    // The client tells the host from its message thread, a moment later.
    EXPECT_TRUE (VstTestHost::idleUntil ([this] { return ! host->callsWith (hostOp::ioChanged).empty(); }))
        << "the host hears of the new latency";
}

TEST_F (ModuleTest, SpeakerArrangementsRoundTrip)
{
    host->dispatch (op::open);

    for (const auto channels : { 1, 2 })
    {
        VstSpeakerArrangement in {}, out {};
        in.type = out.type = channels == 1 ? 0 : 1; // mono, stereo
        in.numChannels = out.numChannels = channels;

        for (int c = 0; c < channels; ++c)
            in.speakers[c].type = out.speakers[c].type = channels == 1 ? 0 : c + 1; // M, or L and R

        // The input arrangement travels in the value argument and the output arrangement in the
        // pointer argument.
        EXPECT_EQ (host->dispatch (op::setSpeakerArrangement, 0, (VstIntPtr) &in, &out), 1) << channels;

        // JUCE's client answers no arrangement for a plug-in with a side-chain bus.
        VstSpeakerArrangement* reportedIn = nullptr;
        VstSpeakerArrangement* reportedOut = nullptr;
        EXPECT_EQ (host->dispatch (op::getSpeakerArrangement, 0, (VstIntPtr) &reportedIn, &reportedOut), 0);
        EXPECT_EQ (reportedIn, nullptr);
    }
}

namespace
{
// Gathers the input and output of all blocks before comparing, so the delay is also checked across
// block borders: output sample 64, the first of block 1, must be input sample 32 from block 0.
template <typename Sample>
void expectBypassDelaysBy32 (VstTestHost& host)
{
    host.start (44100.0, 64);
    ASSERT_EQ (host.dispatch (op::setBypass, 0, 1), 1) << "soft bypass is supported";

    constexpr int blockSize = 64, numBlocks = 3, delay = 32;
    std::vector<std::vector<Sample>> allInput (2);
    std::vector<std::vector<Sample>> allOutput (2);

    for (int block = 0; block < numBlocks; ++block)
    {
        auto inputs = ramps<Sample> (4, blockSize, block * blockSize);
        const auto sidechainBefore = std::vector<std::vector<Sample>> (inputs.begin() + 2, inputs.end());
        // The ramps stay below 1 (at most 0.001 * 192 * 4 = 0.768), so a 9 left in the output
        // marks a sample that was not written.
        std::vector<std::vector<Sample>> outputs (2, std::vector<Sample> (blockSize, (Sample) 9));

        if constexpr (std::is_same_v<Sample, float>)
            host.processFloat (inputs, outputs);
        else
            host.processDouble (inputs, outputs);

        // Processing must leave the host's side-chain buffers as they were.
        EXPECT_EQ (inputs[2], sidechainBefore[0]);
        EXPECT_EQ (inputs[3], sidechainBefore[1]);

        for (int c = 0; c < 2; ++c)
        {
            allInput[(size_t) c].insert (allInput[(size_t) c].end(),
                                         inputs[(size_t) c].begin(),
                                         inputs[(size_t) c].end());
            allOutput[(size_t) c].insert (allOutput[(size_t) c].end(),
                                          outputs[(size_t) c].begin(),
                                          outputs[(size_t) c].end());
        }
    }

    // The comparison is exact, so bypass may not scale or round. Samples 0 to 31 are silence, and
    // sample 32 is the first input sample.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < allOutput[c].size(); ++i)
            ASSERT_EQ (allOutput[c][i], i < delay ? (Sample) 0 : allInput[c][i - delay])
                << "channel " << c << " sample " << i;
}
}

TEST_F (ModuleTest, SoftBypassDelaysTheInputBy32SamplesInFloat) { expectBypassDelaysBy32<float> (*host); }
TEST_F (ModuleTest, SoftBypassDelaysTheInputBy32SamplesInDouble) { expectBypassDelaysBy32<double> (*host); }

TEST_F (ModuleTest, SoftBypassSwitchesTheProcessingPath)
{
    host->start (44100.0, 64);
    // Whether a block writes the meter parameter over a value the host gave it.
    auto blockWritesTheMeter = [this] {
        // The marker must be a value the meter does not itself reach for this input, or a write
        // would go unnoticed.
        constexpr float marker = 0.125f;
        host->effect()->setParameter (host->effect(), 0, marker);
        auto inputs = ramps<float> (4, 64, 0);
        std::vector<std::vector<float>> outputs (2, std::vector<float> (64));
        host->processFloat (inputs, outputs);
        return host->effect()->getParameter (host->effect(), 0) != marker;
    };

    EXPECT_TRUE (blockWritesTheMeter()) << "processing writes the meter parameter every block";

    host->dispatch (op::setBypass, 0, 1);
    EXPECT_FALSE (blockWritesTheMeter()) << "the bypass path leaves the meter alone";

    // Switching back shows that bypass is not a one-way change.
    host->dispatch (op::setBypass, 0, 0);
    EXPECT_TRUE (blockWritesTheMeter());
}
