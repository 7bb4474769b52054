// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineHarness.h"

#include <gtest/gtest.h>

using VTA::KQ3TarnixDsp;
using namespace EngineHarness;

namespace
{
// Channels 0 and 1 serve as the main pair and 2 and 3 as the side chain.
Channels fourChannels (int length)
{
    return { noise (length, 1.0, 21), noise (length, 1.0, 22), noise (length, 1.0, 23), noise (length, 1.0, 24) };
}

// The comparison is exact, so the expected input is first rounded to Sample, the precision the
// engine was given; without that cast the float runs would fail on rounding alone. Output 32 must
// equal input 0, and outputs 0 to 31 must be 0, so the engine has to start with a silent delay.
template <typename Sample>
void expectDelayedBy32 (const Channels& out, const Channels& in, size_t firstSample = 0)
{
    for (int c = 0; c < 2; ++c)
        for (size_t k = firstSample; k < out[c].size(); ++k)
            ASSERT_EQ (out[c][k], k < 32 ? 0.0 : static_cast<double> (static_cast<Sample> (in[c][k - 32])))
                << "channel " << c << " sample " << k;
}
}

template <typename Sample>
class Bypass : public ::testing::Test
{};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (Bypass, Precisions);

TYPED_TEST (Bypass, DelaysTheMainChannelsBy32AndLeavesTheSideChain)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);
    const Channels input = fourChannels (2000);
    const Channels out = run<TypeParam> (dsp, input, 4, fixedBlocks (100), true);
    expectDelayedBy32<TypeParam> (out, input);
    // Side-chain samples come back at their own index, changed only by the rounding to TypeParam.
    for (int c = 2; c < 4; ++c)
        for (size_t k = 0; k < out[c].size(); ++k)
            ASSERT_EQ (out[c][k], static_cast<double> (static_cast<TypeParam> (input[c][k])));
}

TYPED_TEST (Bypass, InPlaceEqualsSeparateArrays)
{
    constexpr int length = 300;
    const Channels input = fourChannels (length);
    for (const bool bypassed : { true, false })
    {
        // The delay keeps state between calls, so each way of passing the arrays gets its own
        // engine, prepared alike.
        KQ3TarnixDsp inPlace (nullptr), separate (nullptr);
        inPlace.prepare (44100.0, 512, 4, 2);
        separate.prepare (44100.0, 512, 4, 2);
        const Channels expected = run<TypeParam> (inPlace, input, 2, fixedBlocks (length), bypassed);

        // The outputs start at 9 rather than 0 because the first 32 bypassed samples are expected
        // to be 0, and a sample left unwritten would otherwise pass there.
        std::vector<std::vector<TypeParam>> in, out (2, std::vector<TypeParam> (length, TypeParam (9)));
        for (const auto& ch : input)
            in.emplace_back (ch.begin(), ch.end());
        const TypeParam* ins[4] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
        TypeParam* outs[2] = { out[0].data(), out[1].data() };
        if (bypassed)
            separate.processBypassed (length, ins, outs);
        else
            separate.process (length, ins, outs);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < length; ++k)
                ASSERT_EQ (static_cast<double> (out[c][k]), expected[c][k]) << bypassed << " " << c << " " << k;
    }
}

TEST (Bypass, SharesTheDryDelayWithProcessing)
{
    // Power off, so that processing gives exactly the delayed input as bypass does: the
    // stream must run on across the switches without a gap or a repeat.
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);
    dsp.setParameter (KQ3TarnixDsp::powerSlot, 0.0f);
    settle (dsp);

    const Channels input = fourChannels (1000);
    Channels buffer = input;
    std::vector<double*> pointers (4);
    // The lengths add up to the 1000 input samples. The blocks of 20 and 7 are shorter than the
    // delay, so it must reach back over more than one call: output 120, the first of the third
    // block, is input 88 from the first.
    const int blocks[] = { 100, 20, 300, 7, 200, 373 };
    int start = 0;
    for (int b = 0; b < 6; ++b)
    {
        // Each call works in place on the next stretch of buffer, while input keeps the original
        // for the final comparison.
        for (int c = 0; c < 4; ++c)
            pointers[static_cast<size_t> (c)] = buffer[static_cast<size_t> (c)].data() + start;
        if (b % 2 == 0)
            dsp.process (blocks[b], pointers.data(), pointers.data());
        else
            dsp.processBypassed (blocks[b], pointers.data(), pointers.data());
        start += blocks[b];
    }
    expectDelayedBy32<double> (buffer, input);
}

TEST (Bypass, AfterProcessingReturnsTheLastDryInputs)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    const Channels first = { noise (500, 2.0, 31), noise (500, 2.0, 32) };
    // The processed output is dropped, as this run only fills the delay.
    run<double> (dsp, first, 2);
    const Channels second = { noise (100, 2.0, 33), noise (100, 2.0, 34) };
    const Channels out = run<double> (dsp, second, 2, fixedBlocks (100), true);
    // Output 0 is first[468] and output 31 is first[499]; from output 32 on, the second input
    // follows from its sample 0.
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k < 100; ++k)
            ASSERT_EQ (out[c][k], k < 32 ? first[c][468 + k] : second[c][k - 32]);
}
