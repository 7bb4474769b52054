// SPDX-License-Identifier: GPL-3.0-or-later
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kq3test;

namespace
{
// Sends a 1 kHz sine through the built module and checks two things: that loud input raises the
// gain-reduction value, and that with power off the input comes back unchanged but delayed.
// Parameters are set and read by host index, and each block gets fresh buffers.
constexpr int gainReductionIndex = 0, powerIndex = 1, gainIndex = 5;
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;

// The phase counts on from block * blockSize, so block 1 starts at sample 512 and consecutive
// blocks join without a jump. Channels 2 and 3 stay silent.
std::vector<std::vector<float>> sineBlock (int block, float amplitude)
{
    std::vector<std::vector<float>> channels (4, std::vector<float> (blockSize, 0.0f));

    for (int i = 0; i < blockSize; ++i)
    {
        const auto phase = 2.0 * M_PI * 1000.0 * (block * blockSize + i) / sampleRate;
        channels[0][(size_t) i] = channels[1][(size_t) i] = amplitude * (float) std::sin (phase);
    }

    return channels;
}

std::vector<std::vector<float>> silentOutputs()
{
    return std::vector<std::vector<float>> (2, std::vector<float> (blockSize));
}
}

TEST (EngineThroughModule, LoudSineBuildsGainReduction)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);
    EXPECT_EQ (host.effect()->getParameter (host.effect(), gainReductionIndex), 0.0f) << "nothing to reduce yet";
    host.effect()->setParameter (host.effect(), gainIndex, 1.0f); // drive the detector hard

    // Twenty blocks are 10240 samples, about 0.23 seconds for the detector to respond.
    for (int block = 0; block < 20; ++block)
    {
        auto inputs = sineBlock (block, 0.9f);
        auto outputs = silentOutputs();
        host.processFloat (inputs, outputs);
    }

    EXPECT_GT (host.effect()->getParameter (host.effect(), gainReductionIndex), 0.0f);
}

TEST (EngineThroughModule, PowerOffReturnsTheInput32SamplesLate)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);
    host.effect()->setParameter (host.effect(), powerIndex, 0.0f);

    auto inputs = sineBlock (0, 0.5f);
    auto outputs = silentOutputs();
    host.processFloat (inputs, outputs);

    // Switching off and on again with the same configuration lets the crossfade settle at once.
    host.stop();
    host.start (sampleRate, blockSize);

    std::vector<float> in, out;

    for (int block = 0; block < 3; ++block)
    {
        inputs = sineBlock (block, 0.5f);
        outputs = silentOutputs();
        host.processFloat (inputs, outputs);
        in.insert (in.end(), inputs[0].begin(), inputs[0].end());
        out.insert (out.end(), outputs[0].begin(), outputs[0].end());
    }

    // Exact equality, with no tolerance: sample 40 must be input sample 8. The 32 leading zeros
    // also show that nothing of the block played before the restart is left in the delay.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], i < 32 ? 0.0f : in[i - 32]) << "sample " << i;
}
