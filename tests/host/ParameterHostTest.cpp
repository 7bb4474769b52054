// SPDX-License-Identifier: GPL-3.0-or-later
// The host parameters, programs and state chunk as a VST 2 host meets them through the module.
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace kq3test;

namespace
{
// Drives module instances through small helpers that set and read parameters, carry state chunks
// and process sine blocks, then compares what comes back. Each test loads its own instances, and
// some load two, to hold a changed one against an untouched one or a restored one against its
// source. Order matters in the program tests, because the effect of a selection depends on whether
// a block was processed or a state restored before it. The index constants must agree with the
// rows of hostParameters.
constexpr int gainReductionIndex = 0, powerIndex = 1, extScIndex = 4, gainIndex = 5, ratioIndex = 6;
constexpr int attackIndex = 7, outputIndex = 9;
constexpr int blockSize = 256;
constexpr double sampleRate = 44100.0;

// The host's parameter text limit (kVstMaxParamStrLen); JUCE's client does not keep to it.
constexpr size_t hostTextLimit = 8;

std::unique_ptr<VstTestHost> loadModule() { return std::make_unique<VstTestHost> (VstTestHost::defaultModulePath()); }

float valueOf (VstTestHost& host, int index) { return host.effect()->getParameter (host.effect(), index); }
void set (VstTestHost& host, int index, float value) { host.effect()->setParameter (host.effect(), index, value); }

// The module hands out a pointer to its data and returns the size. The bytes are copied at once,
// so a later call on the host cannot change the result. A size of zero or less, or a null pointer,
// gives an empty vector. Index 0 asks for the bank chunk, 1 for the program chunk.
std::vector<uint8_t> chunkOf (VstTestHost& host, int index)
{
    void* data = nullptr;
    const auto size = host.dispatch (op::getChunk, index, 0, &data);
    const auto* bytes = static_cast<const uint8_t*> (data);
    return size > 0 && bytes != nullptr ? std::vector<uint8_t> (bytes, bytes + size) : std::vector<uint8_t>();
}

// Takes the chunk by value because the dispatcher wants a writable pointer; the caller's copy
// stays as it was and can still be compared afterwards.
void restoreChunk (VstTestHost& host, int index, std::vector<uint8_t> chunk)
{
    host.dispatch (op::setChunk, index, (intptr_t) chunk.size(), chunk.data());
}

// A quiet sine on the main inputs, silence on the side-chain.
std::vector<float> processBlock (VstTestHost& host, int block)
{
    std::vector<std::vector<float>> inputs (4, std::vector<float> (blockSize, 0.0f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (blockSize, 0.0f));

    // The phase comes from the sample's place in the whole run, so block 1 starts at sample 256
    // and joins block 0 without a jump. Callers must pass consecutive block numbers for that.
    for (int i = 0; i < blockSize; ++i)
        inputs[0][(size_t) i] = inputs[1][(size_t) i] =
            0.01f * (float) std::sin (2.0 * M_PI * 440.0 * (block * blockSize + i) / sampleRate);

    host.processFloat (inputs, outputs);
    return outputs[0];
}

struct HostParameter
{
    int index;
    const char* name;
    // The text on a newly loaded instance, before any value is set.
    const char* display;
    bool automatable;
};

const HostParameter hostParameters[] = {
    { 0, "Gain Reduction", "0.0000000", false },
    { 1, "Power", "On", true },
    { 2, "Limit", "On", true },
    { 3, "Link", "On", true },
    { 4, "Ext SC", "Off", true },
    { 5, "Gain", "0.00 dB", true },
    { 6, "Ratio", "1:2.0", true },
    { 7, "Attack", "2.84 mSec", true },
    { 8, "Release", "1.00 Sec", true },
    { 9, "Output", "-3.05 dB", true },
};
}

TEST (ParameterHost, TenParametersWithNamesLabelsAndTexts)
{
    auto host = loadModule();
    ASSERT_EQ (host->effect()->numParams, (int) std::size (hostParameters));

    for (const auto& p : hostParameters)
    {
        SCOPED_TRACE (p.name);
        EXPECT_EQ (host->dispatchString (op::getParamName, p.index), p.name);
        EXPECT_EQ (host->dispatchString (op::getParamLabel, p.index), "");
        EXPECT_EQ (host->dispatchString (op::getParamDisplay, p.index), p.display);
        // The meter is the module's to write; JUCE's client tells the host it cannot be automated.
        EXPECT_EQ (host->dispatch (op::canBeAutomated, p.index) != 0, p.automatable);
    }
}

TEST (ParameterHost, TextsLongerThanTheHostLimitArriveWhole)
{
    auto host = loadModule();

    // JUCE's client writes names of up to 32 and texts of up to 24 characters, whatever the limit.
    EXPECT_GT (host->dispatchString (op::getParamName, gainReductionIndex).size(), hostTextLimit);
    // "0.0000000" and "2.84 mSec" both have 9 characters, one more than the limit.
    EXPECT_GT (host->dispatchString (op::getParamDisplay, gainReductionIndex).size(), hostTextLimit);
    EXPECT_GT (host->dispatchString (op::getParamDisplay, attackIndex).size(), hostTextLimit);
}

TEST (ParameterHost, HostValuesAndTextsGoThroughTheTextFunctions)
{
    auto host = loadModule();

    set (*host, ratioIndex, 0.75f);
    EXPECT_EQ (host->dispatchString (op::getParamDisplay, ratioIndex), "1:20.");

    // A writable array, since the text is passed through the dispatcher's non-const pointer.
    char text[] = "4";
    EXPECT_EQ (host->dispatch (op::string2Parameter, ratioIndex, 0, text), 1);
    EXPECT_EQ (valueOf (*host, ratioIndex), 0.3f);

    set (*host, outputIndex, 0.0f);
    EXPECT_EQ (host->dispatchString (op::getParamDisplay, outputIndex), "-oo");
}

TEST (ParameterHost, AHostChangeReachesTheEngineAtTheNextBlock)
{
    // Two instances fed alike; only one of them is told a new Gain before block 3.
    auto changed = loadModule();
    auto reference = loadModule();
    changed->start (sampleRate, blockSize);
    reference->start (sampleRate, blockSize);

    for (int block = 0; block < 5; ++block)
    {
        // Set before block 3 is processed, so that block's own output must already differ.
        if (block == 3)
            set (*changed, gainIndex, 1.0f);

        const auto changedOutput = processBlock (*changed, block);
        const auto referenceOutput = processBlock (*reference, block);

        // If the two instances differed before the change, a later difference would prove nothing,
        // so the test stops here.
        if (block < 3)
            ASSERT_EQ (changedOutput, referenceOutput) << "block " << block;
        else
            EXPECT_NE (changedOutput, referenceOutput) << "block " << block;
    }
}

TEST (ParameterHost, SevenProgramsAndTheFirstSelectionBeforeProcessingIsSwallowed)
{
    const char* const names[] = { "Default", "GainRider", "Tight", "Punchy", "Smashed", "Presence", "Subtle" };
    auto host = loadModule();
    host->start (sampleRate, blockSize);

    ASSERT_EQ (host->effect()->numPrograms, 7);

    for (int index = 0; index < 7; ++index)
        EXPECT_EQ (host->dispatchString (op::getProgramNameIndexed, index), names[index]);

    EXPECT_EQ (host->dispatch (op::getProgram), 0);

    // Mains are on but no block has been processed, so this selection is dropped: the program
    // stays 0 and Gain keeps its default 0.5. The same call repeated below does take effect.
    host->dispatch (op::setProgram, 0, 3);
    EXPECT_EQ (host->dispatch (op::getProgram), 0);
    EXPECT_EQ (valueOf (*host, gainIndex), 0.5f);

    host->dispatch (op::setProgram, 0, 3);
    EXPECT_EQ (host->dispatch (op::getProgram), 3);
    EXPECT_EQ (host->dispatchString (op::getProgramName), "Punchy");
    EXPECT_EQ (valueOf (*host, gainIndex), 1.0f);

    // JUCE's client itself drops a program number outside the table.
    host->dispatch (op::setProgram, 0, 100);
    EXPECT_EQ (host->dispatch (op::getProgram), 3);
}

TEST (ParameterHost, AfterABlockTheFirstSelectionApplies)
{
    auto host = loadModule();
    host->start (sampleRate, blockSize);
    // This one block is what makes the first selection count; without it the instance would still
    // be on program 0.
    processBlock (*host, 0);

    host->dispatch (op::setProgram, 0, 4);

    EXPECT_EQ (host->dispatch (op::getProgram), 4);
    EXPECT_EQ (valueOf (*host, ratioIndex), 1.0f);
}

namespace
{
// The values have to differ from those of a new instance, or a restore that did nothing would
// pass. Gain, for one, goes from 0.5 to 0.9, and Power from on to off.
void moveAwayFromDefaults (VstTestHost& host)
{
    set (host, gainIndex, 0.9f);
    set (host, attackIndex, 0.2f);
    set (host, extScIndex, 1.0f);
    set (host, powerIndex, 0.0f);
}

void expectMovedValues (VstTestHost& host)
{
    // Compared without tolerance: a value must come back from the chunk as the very same float.
    EXPECT_EQ (valueOf (host, gainIndex), 0.9f);
    EXPECT_EQ (valueOf (host, attackIndex), 0.2f);
    EXPECT_EQ (valueOf (host, extScIndex), 1.0f);
    EXPECT_EQ (valueOf (host, powerIndex), 0.0f);
}

class ChunkKindTest : public ::testing::TestWithParam<int>
{}; // 0 bank chunk, 1 program chunk
}

TEST_P (ChunkKindTest, RestoredIntoAFreshInstanceGivesTheSameBytes)
{
    const auto kind = GetParam();
    auto source = loadModule();
    source->start (sampleRate, blockSize);
    moveAwayFromDefaults (*source);
    const auto chunk = chunkOf (*source, kind);
    // The wrapper alone takes 9 bytes, 8 of header and a closing zero, so a larger chunk holds
    // some text.
    ASSERT_GT (chunk.size(), 9u);

    auto restored = loadModule();
    restoreChunk (*restored, kind, chunk);

    EXPECT_EQ (chunkOf (*restored, kind), chunk);
    expectMovedValues (*restored);
}

INSTANTIATE_TEST_SUITE_P (BankAndProgram, ChunkKindTest, ::testing::Values (0, 1));

namespace
{
struct RestoreOrder
{
    const char* name;
    bool startBeforeRestore;
};

// Lets GoogleTest print the order by name when a case fails, instead of its raw bytes.
std::ostream& operator<< (std::ostream& out, const RestoreOrder& order) { return out << order.name; }

class RestoreThenSelectTest : public ::testing::TestWithParam<RestoreOrder>
{};
}

TEST_P (RestoreThenSelectTest, ProgramSelectionRightAfterARestoreKeepsTheRestoredValues)
{
    auto source = loadModule();
    moveAwayFromDefaults (*source);
    const auto chunk = chunkOf (*source, 0);

    auto restored = loadModule();

    // In both orders no block is processed before the selection, only the point at which mains go
    // on varies.
    if (GetParam().startBeforeRestore)
        restored->start (sampleRate, blockSize);

    restoreChunk (*restored, 0, chunk);
    // Hosts may select a program right after a restore. If this selection were applied, program 0
    // would put Gain back to 0.5 and undo the restored 0.9.
    restored->dispatch (op::setProgram, 0, 0);

    expectMovedValues (*restored);
}

INSTANTIATE_TEST_SUITE_P (Orders, RestoreThenSelectTest,
                          ::testing::Values (RestoreOrder { "restore on a new instance", false },
                                             RestoreOrder { "restore after mains on", true }));
