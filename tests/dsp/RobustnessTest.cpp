// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VTA::KQ3TarnixDsp;
using namespace EngineHarness;

// Sample is the type of the audio buffers. The engine object is the same for both types, so the
// tests pass the type on to the harness and to their casts.
template <typename Sample>
class Robustness : public ::testing::Test
{};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (Robustness, Precisions);

// Feeds one engine a start with NaN and infinities and a second one zeros in the same places.
// Exact equality over the whole second shows that bad samples count as 0 and leave nothing behind
// in any filter, delay line or detector state.
TYPED_TEST (Robustness, NonFiniteInputActsAsSilence)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int length = 44100;
    constexpr int spoiltLength = 512;

    Channels clean = { sine (length, 3.0, 1000.0, 44100.0),
                       sine (length, 3.0, 1000.0, 44100.0),
                       sine (length, 3.0, 500.0, 44100.0),
                       sine (length, 3.0, 500.0, 44100.0) };
    for (auto& ch : clean)
        for (int k = 0; k < spoiltLength; ++k)
            ch[static_cast<size_t> (k)] = 0.0;
    Channels spoilt = clean;
    // Every third sample of the first 512 is spoilt in all four channels: k = 0 gives NaN, k = 3
    // gives +inf and k = 15 gives -inf. The samples between stay at 0, so good and bad values mix
    // within a block.
    for (int k = 0; k < spoiltLength; k += 3)
        for (auto& ch : spoilt)
            ch[static_cast<size_t> (k)] = k % 2 == 0 ? nan : (k % 5 == 0 ? -inf : inf);

    for (const bool bypassed : { false, true })
    {
        KQ3TarnixDsp reference (nullptr), dsp (nullptr);
        for (KQ3TarnixDsp* d : { &reference, &dsp })
        {
            d->prepare (44100.0, 512, 4, 2);
            d->setParameter (KQ3TarnixDsp::gainSlot, 0.8f);
        }
        const Channels expected = run<TypeParam> (reference, clean, 2, fixedBlocks (512), bypassed);
        const Channels out = run<TypeParam> (dsp, spoilt, 2, fixedBlocks (512), bypassed);
        for (int c = 0; c < 2; ++c)
            for (size_t k = 0; k < out[c].size(); ++k)
            {
                // Checked separately because two equal infinities would pass the comparison that
                // follows.
                ASSERT_TRUE (std::isfinite (out[c][k])) << bypassed << " " << c << " " << k;
                ASSERT_EQ (out[c][k], expected[c][k]) << bypassed << " " << c << " " << k;
            }
        // The detector is checked only in normal processing. Its state would stay NaN for good if
        // a single bad sample had entered it, and NaN fails this comparison.
        if (! bypassed)
        {
            EXPECT_LT (internals (dsp).controlState[0], -0.3) << "compresses again";
        }
    }
}

TYPED_TEST (Robustness, NoSubnormalOutputInALongSilentTail)
{
    for (const double rate : { 44100.0, 192000.0 })
    {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (rate, 512, 2, 2);
        const int loudLength = static_cast<int> (rate);
        run<TypeParam> (dsp, { sine (loudLength, 3.0, 1000.0, rate), sine (loudLength, 3.0, 1000.0, rate) }, 2);
        const Channels tail = run<TypeParam> (dsp, silence (2, static_cast<int> (10 * rate)), 2);
        for (const auto& ch : tail)
            for (size_t k = 0; k < ch.size(); ++k)
                ASSERT_NE (std::fpclassify (static_cast<TypeParam> (ch[k])), FP_SUBNORMAL) << rate << " " << k;
    }
}

// Asks for more channels than the engine can hold and passes buffers for all 24 inputs. Channels
// from maxMainChannels upwards must come back unchanged, in normal and in bypassed processing.
TYPED_TEST (Robustness, ChannelCountsBeyondCapacityStayInsideTheArrays)
{
    constexpr int ins = 24, outs = 12, length = 256;
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, length, ins, outs);
    Channels input;
    for (int c = 0; c < ins; ++c)
        input.push_back (noise (length, 1.0, 40u + static_cast<unsigned> (c)));

    for (const bool bypassed : { false, true })
    {
        const Channels out = run<TypeParam> (dsp, input, ins, fixedBlocks (length), bypassed);
        for (int c = KQ3TarnixDsp::maxMainChannels; c < ins; ++c)
            for (int k = 0; k < length; ++k)
                ASSERT_EQ (out[static_cast<size_t> (c)][static_cast<size_t> (k)],
                           static_cast<double> (
                               static_cast<TypeParam> (input[static_cast<size_t> (c)][static_cast<size_t> (k)])))
                    << "channel " << c << " is beyond the engine's capacity and left alone";
        for (int k = 32; k < length; ++k)
            ASSERT_TRUE (std::isfinite (out[7][static_cast<size_t> (k)]));
    }
}

TEST (Robustness, AudioThreadOperationsDoNotAllocate)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);

    std::vector<std::vector<float>> floats (4, std::vector<float> (512, 0.5f));
    std::vector<std::vector<double>> doubles (4, std::vector<double> (512, 0.5));
    // The same pointers serve as input and output, so each block's result becomes the input of a
    // later block of that type.
    float* fp[4] = { floats[0].data(), floats[1].data(), floats[2].data(), floats[3].data() };
    double* dp[4] = { doubles[0].data(), doubles[1].data(), doubles[2].data(), doubles[3].data() };

    // Taken after prepare and after the test's own vectors, which may allocate; only the loop
    // below is counted.
    const std::size_t before = AllocationCounter::allocations();
    double sink = 0.0;
    for (int block = 0; block < 3000; ++block)
    {
        // The slot repeats every 9 blocks, the value every 7 and the kind of call every 4, so all
        // 252 combinations occur within the 3000 blocks. Block 10, for example, sets slot 1 to 3/6
        // = 0.5 and then runs a bypassed float call.
        dsp.setParameter (block % 9, static_cast<float> ((block % 7) / 6.0));
        sink += dsp.getOutputValue (0) + dsp.getMeterValue (0) + dsp.getMeterValue (1);
        switch (block % 4)
        {
            case 0: dsp.process (512, fp, fp); break;
            case 1: dsp.process (512, dp, dp); break;
            case 2: dsp.processBypassed (512, fp, fp); break;
            default: dsp.processBypassed (512, dp, dp); break;
        }
    }
    EXPECT_EQ (AllocationCounter::allocations() - before, 0u);
    // Uses the sum, so the meter reads cannot be dropped as having no effect, and a NaN from any
    // of them would show here.
    EXPECT_TRUE (std::isfinite (sink));
}
