// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/KQ3TarnixDspInternals.h"

#include <gtest/gtest.h>

#include <cmath>

using VTA::KQ3TarnixDsp;

// Each row reads one meter id and one output slot of the same control state; slot 0 is the
// complement of the reduction meter (of its float-rounded value), every other slot 0.
struct MeterCase
{
    const char* name;
    bool powerOn;
    // Doubled for the input count in prepare, so each main channel brings one side-chain channel:
    // 2 gives four inputs, 1 gives two.
    int mainChannels;
    double state0, state1;
    int meterId;
    double expected;
    int outputSlot;
    double expectedOutput;
};

class Meters : public ::testing::TestWithParam<MeterCase>
{};

// Writes the control state straight after prepare and processes no audio, so a row depends on the
// meter mapping alone. The power-off rows therefore also require the meters to follow the power
// switch at once, without waiting for any smoothing.
TEST_P (Meters, ValueOfTheControlState)
{
    const MeterCase& mc = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2 * mc.mainChannels, mc.mainChannels);
    dsp.setParameter (KQ3TarnixDsp::powerSlot, mc.powerOn ? 1.0f : 0.0f);
    internals (dsp).controlState[0] = mc.state0;
    internals (dsp).controlState[1] = mc.state1;
    // Compared exactly, so a row must spell out the float-rounded value: 0.6666666865348816 for
    // two thirds, not 2.0 / 3.0.
    EXPECT_EQ (dsp.getMeterValue (mc.meterId), mc.expected);
    EXPECT_EQ (dsp.getOutputValue (mc.outputSlot), mc.expectedOutput);
}

constexpr double floorThreshold = 8.290301047964022e-05;
// Rounded to float and widened again, which gives 0.3333333432674408. Slot 0 subtracts that value
// in double, so 1.0 - oneThird matches it bit for bit.
constexpr double oneThird = static_cast<double> (static_cast<float> (1.0 / 3.0));

INSTANTIATE_TEST_SUITE_P (
    Table, Meters,
    ::testing::Values (MeterCase { "RestReduction", true, 2, 0.0, 0.0, 0, 1.0, 0, 0.0 },
                       MeterCase { "RestThreshold", true, 2, 0.0, 0.0, 1, 1.0, 0, 0.0 },
                       MeterCase { "TwoThirds", true, 2, -1.0938, 0.0, 0, 0.6666666865348816, 0, 0.3333333134651184 },
                       MeterCase { "OneThird", true, 2, -1.6406, 0.0, 0, oneThird, 0, 1.0 - oneThird },
                       MeterCase { "Full", true, 2, -3.2812, 0.0, 0, 0.0, 0, 1.0 },
                       MeterCase { "BelowFull", true, 2, -4.0, 0.0, 0, 0.0, 0, 1.0 },
                       MeterCase { "FloorThreshold", true, 2, -15.0, 0.0, 1, floorThreshold, 1, 0.0 },
                       MeterCase { "SmallReductionStaysAtOne", true, 2, -0.5, 0.0, 0, 1.0, 0, 0.0 },
                       MeterCase { "DeeperChannelWins", true, 2, 0.0, -15.0, 1, floorThreshold, 0, 1.0 },
                       MeterCase { "MonoReadsChannelZeroOnly", true, 1, 0.0, -15.0, 1, 1.0, 0, 0.0 },
                       MeterCase { "OtherIdTwo", true, 2, -2.0, -2.0, 2, 0.0, 2, 0.0 },
                       MeterCase { "OtherIdMinusOne", true, 2, -2.0, -2.0, -1, 0.0, -1, 0.0 },
                       MeterCase { "PowerOffReduction", false, 2, -15.0, -15.0, 0, 1.0, 0, 0.0 },
                       MeterCase { "PowerOffThreshold", false, 2, -15.0, -15.0, 1, 1.0, 0, 0.0 },
                       MeterCase { "PowerOffOtherId", false, 2, -15.0, -15.0, 7, 1.0, 0, 0.0 }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (Meters, ThresholdFallsBeforeTheReductionMeterMoves)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    internals (dsp).controlState[0] = internals (dsp).controlState[1] = -0.5;
    EXPECT_EQ (dsp.getMeterValue (0), 1.0);
    EXPECT_LT (dsp.getMeterValue (1), 1.0);
}

TEST (Meters, ReductionMapIsContinuousAndMonotonic)
{
    KQ3TarnixDsp dsp (nullptr);
    // With one main channel the meter depends on entry 0 only, so the sweep has a single state to
    // write.
    dsp.prepare (44100.0, 512, 1, 1);
    internals (dsp).controlState[0] = -4.0;
    double last = dsp.getMeterValue (0);
    for (double m = -4.0; m <= 0.0; m += 0.001)
    {
        internals (dsp).controlState[0] = m;
        const double value = dsp.getMeterValue (0);
        EXPECT_GE (value, last);
        // The table's points at -1.6406 (one third) and -1.0938 (two thirds) give an average slope
        // of 0.61, or about 0.0006 per step of 0.001. The limit leaves room for that but not for a
        // jump.
        EXPECT_LT (value - last, 0.001) << m; // no jump at a breakpoint
        last = value;
    }
}
