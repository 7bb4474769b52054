// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using VTA::KQ3TarnixDsp;
using namespace EngineHarness;

namespace
{
// Enough to drive the detector into clear gain reduction with Gain at 0.8.
constexpr double loud = 3.0;
constexpr float hotGain = 0.8f;

// Channels come in the engine's input order, the main pair first and then the side-chain pair.
// Every channel has its own frequency, so no two carry the same signal even at equal amplitudes.
Channels stereoWithSideChain (int length, double mainAmplitude, double sideAmplitude, double rate)
{
    return { sine (length, mainAmplitude, 1000.0, rate),
             sine (length, mainAmplitude, 1300.0, rate),
             sine (length, sideAmplitude, 700.0, rate),
             sine (length, sideAmplitude, 900.0, rate) };
}
}

class PerRate : public ::testing::TestWithParam<double>
{};

// Measures the impulse against a second run on silence, because the output curve's constant term
// makes even silence produce a small output. Subtracting that run leaves only what the impulse
// caused.
TEST_P (PerRate, WetImpulseResponsePeaksAtTheLatency)
{
    const double rate = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    Channels impulse = silence (4, 256);
    impulse[0][0] = impulse[1][0] = 0.1;

    dsp.prepare (rate, 512, 4, 2);
    const Channels response = run<double> (dsp, impulse, 2);
    // Preparing again returns the engine to its starting state, so both runs begin alike and their
    // difference holds nothing left over from the first.
    dsp.prepare (rate, 512, 4, 2);
    const Channels rest = run<double> (dsp, silence (4, 256), 2);

    EXPECT_EQ (response[0][0], 0.0) << "all histories are zero after a prepare";
    for (int c = 0; c < 2; ++c)
    {
        size_t peakAt = 0;
        for (size_t k = 0; k < response[c].size(); ++k)
            if (std::fabs (response[c][k] - rest[c][k]) > std::fabs (response[c][peakAt] - rest[c][peakAt]))
                peakAt = k;
        // The wet peak may lie one sample either side of 32, while the power-off test below pins
        // the dry delay to exactly 32.
        EXPECT_GE (peakAt, 31u);
        EXPECT_LE (peakAt, 33u);
        EXPECT_GT (std::fabs (response[c][peakAt] - rest[c][peakAt]), 0.03);
    }
}

TEST_P (PerRate, PowerOffGivesExactlyTheInputDelayedByTheLatency)
{
    const double rate = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (rate, 512, 4, 2);
    dsp.setParameter (KQ3TarnixDsp::powerSlot, 0.0f);
    // Without this the power value would still be gliding, and a remainder of the wet signal would
    // break the exact comparison below.
    settle (dsp); // the power value is now exactly 0

    Channels input = { noise (3000, 4.0, 1), noise (3000, 4.0, 2), noise (3000, 4.0, 3), noise (3000, 4.0, 4) };
    const Channels out = run<double> (dsp, input, 4);
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k < out[c].size(); ++k)
            ASSERT_EQ (out[c][k], k < 32 ? 0.0 : input[c][k - 32]) << "channel " << c << " sample " << k;
    EXPECT_EQ (out[2], input[2]) << "side-chain channels are never written";
    EXPECT_EQ (out[3], input[3]);
}

// Unlike the test above, this one does not settle first, so the glide runs while audio passes.
// After 20 time constants about e^-20, or 2e-9, of the difference between wet and dry remains,
// well inside the tolerance of 1e-7.
TEST_P (PerRate, PowerOffGlidesToTheDelayedInput)
{
    const double rate = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (rate, 512, 2, 2);
    dsp.setParameter (KQ3TarnixDsp::powerSlot, 0.0f);
    const int length = static_cast<int> (rate); // one second: 20 smoothing time constants
    const Channels input = { noise (length, 1.0, 5), noise (length, 1.0, 6) };
    const Channels out = run<double> (dsp, input, 2);
    const size_t last = static_cast<size_t> (length - 1);
    EXPECT_NEAR (out[0][last], input[0][last - 32], 1e-7);
}

// Passes only if both sample types share the same internal arithmetic: the double output, rounded
// to float once at the end, must equal the float output exactly. Ext SC is on so that the
// side-chain inputs are covered as well.
TEST_P (PerRate, FloatAndDoubleAgreeUpToTheRoundingOfSamples)
{
    const double rate = GetParam();
    KQ3TarnixDsp d (nullptr), f (nullptr);
    for (KQ3TarnixDsp* dsp : { &d, &f })
    {
        dsp->prepare (rate, 512, 4, 2);
        dsp->setParameter (KQ3TarnixDsp::gainSlot, hotGain);
        dsp->setParameter (KQ3TarnixDsp::extScSlot, 1.0f);
    }
    // Float-exact input, so that only the output rounding differs.
    const Channels input = { noise (8000, 3.0, 7), noise (8000, 3.0, 8), noise (8000, 3.0, 9), noise (8000, 3.0, 10) };
    const Channels outD = run<double> (d, input, 2);
    const Channels outF = run<float> (f, input, 2);
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k < outD[c].size(); ++k)
            ASSERT_EQ (static_cast<float> (outF[c][k]), static_cast<float> (outD[c][k])) << c << " " << k;
    EXPECT_LT (internals (d).controlState[0], -0.3) << "the comparison covers compression";
}

// The tests above expect a latency of 32 samples at each of these rates, so its duration shrinks
// from about 0.73 ms at 44100 Hz to 0.17 ms at 192000 Hz.
INSTANTIATE_TEST_SUITE_P (Rates, PerRate, ::testing::Values (44100.0, 96000.0, 192000.0));

struct SplitCase
{
    const char* name;
    // Maps the number of a call to the length of its block, as the lambda in the last row shows.
    BlockSizes blocks;
};

class BlockSplit : public ::testing::TestWithParam<SplitCase>
{};

// Runs the same noise through a fresh engine for each split and compares every sample exactly.
// There is no settling, so parameters glide during the run and a smoother that advanced per block
// instead of per sample would show up as a difference.
TEST_P (BlockSplit, OutputDoesNotDependOnTheBlocks)
{
    auto runWith = [] (const BlockSizes& blocks) {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (48000.0, 4096, 4, 2);
        // Indexed by slot number. If numSlots grew, the added slots would silently get 0.0 here;
        // if it shrank, the initializer would no longer compile.
        const float values[KQ3TarnixDsp::numSlots] = { 1.0f, 1.0f, 0.0f, 0.75f, 0.3f, 0.2f, 0.3f, 0.5f, 1.0f };
        for (int slot = 0; slot < KQ3TarnixDsp::numSlots; ++slot)
            dsp.setParameter (slot, values[slot]);
        Channels input = { noise (20000, 2.0, 11),
                           noise (20000, 1.0, 12),
                           noise (20000, 3.0, 13),
                           noise (20000, 0.5, 14) };
        return run<double> (dsp, input, 2, blocks);
    };

    const Channels reference = runWith (fixedBlocks (4096));
    EXPECT_EQ (runWith (GetParam().blocks), reference);
}

INSTANTIATE_TEST_SUITE_P (Splits, BlockSplit,
                          ::testing::Values (SplitCase { "OneSample", fixedBlocks (1) },
                                             SplitCase { "Blocks512", fixedBlocks (512) },
                                             SplitCase { "Odd37", fixedBlocks (37) },
                                             SplitCase { "VaryingOneTo4096",
                                                         [] (int call) {
                                                             // The twelve sizes add up to 12105, so a run of
                                                             // 20000 samples enters the table a second time. Very
                                                             // short and very long blocks alternate, which makes
                                                             // state carried from one call to the next matter
                                                             // most.
                                                             static const int sizes[] = { 1,    4096, 2,    777,
                                                                                          3,    4095, 64,   1,
                                                                                          1000, 13,   2048, 5 };
                                                             // The divisor has to equal the number of entries in
                                                             // the table.
                                                             return sizes[call % 12];
                                                         } }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// A side-chain that the detector does not hear is read only for the history a later call
// needs; once Ext SC is on, the detector must hear the same side-chain whatever the calls were.
TEST (BlockSplit, SideChainHistoryKeptWhileNotHeard)
{
    auto runWith = [] (int blockLength) {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (48000.0, 4096, 4, 2);
        dsp.setParameter (KQ3TarnixDsp::gainSlot, 0.8f);
        Channels out (2);
        for (int segment = 0; segment < 2; ++segment)
        {
            // The first segment only builds up side-chain history; the second makes the detector
            // use it. Both go through the same engine, so the history has to survive the change.
            dsp.setParameter (KQ3TarnixDsp::extScSlot, segment == 0 ? 0.0f : 1.0f);
            // At once, and without a prepare (which clears the histories): the side-chain's
            // history is heard in full from the segment's first sample.
            internals (dsp).smoothed[KQ3TarnixDsp::extSc] = internals (dsp).targets[KQ3TarnixDsp::extSc];
            // Segment 0 uses seeds 20 to 23 and segment 1 uses 24 to 27, so no noise is repeated
            // and stale history cannot pass for the right one.
            const unsigned seed = 20u + 4u * static_cast<unsigned> (segment);
            // Not a whole number of runs: the last run of a long call is short.
            const Channels input = { noise (4100, 0.1, seed),
                                     noise (4100, 0.1, seed + 1),
                                     noise (4100, 3.0, seed + 2),
                                     noise (4100, 2.0, seed + 3) };
            const Channels part = run<double> (dsp, input, 2, fixedBlocks (blockLength));
            for (int c = 0; c < 2; ++c)
                out[c].insert (out[c].end(), part[c].begin(), part[c].end());
        }
        return out;
    };

    const Channels reference = runWith (37);
    // 2050 halves each segment, and 130 leaves a short last call of 70 samples (4100 - 31 * 130).
    for (int blockLength : { 1, 130, 2050, 4100 })
        EXPECT_EQ (runWith (blockLength), reference) << blockLength;
}

// Grades for the control state after a run. The state is 0 at rest and grows more negative with
// more reduction.
enum class Expect
{
    silent, // the detector hears exact silence: no reduction at all
    quiet, // no noticeable reduction
    reduced, // clear reduction
};

struct SideChainCase
{
    const char* name;
    // Counts the two main channels as well, so 2 means no side-chain, 3 a mono one and 4 a stereo
    // one.
    int inputs;
    bool extSc;
    double mainAmplitude, sideAmplitude;
    Expect channel0, channel1;
};

class SideChain : public ::testing::TestWithParam<SideChainCase>
{};

// Link is off and the two channels are judged separately, so a row can expect one channel to be
// reduced while the other hears nothing.
TEST_P (SideChain, DetectorListensToTheSelectedInput)
{
    const SideChainCase& sc = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, sc.inputs, 2);
    dsp.setParameter (KQ3TarnixDsp::gainSlot, hotGain);
    dsp.setParameter (KQ3TarnixDsp::linkSlot, 0.0f);
    dsp.setParameter (KQ3TarnixDsp::extScSlot, sc.extSc ? 1.0f : 0.0f);
    // Ext SC has to finish its glide first. Until then the detector would still pick up some of
    // the main input, and the rows that demand a state of exactly 0 would fail.
    settle (dsp);

    Channels input = stereoWithSideChain (22050, sc.mainAmplitude, sc.sideAmplitude, 44100.0);
    // Cuts the four prepared channels down to the row's layout: 3 keeps the 700 Hz side-chain and
    // drops the 900 Hz one, 2 drops both.
    input.resize (static_cast<size_t> (sc.inputs));
    run<double> (dsp, input, 2);

    const Expect expected[2] = { sc.channel0, sc.channel1 };
    for (int c = 0; c < 2; ++c)
    {
        const double state = internals (dsp).controlState[c];
        switch (expected[c])
        {
            case Expect::silent: EXPECT_EQ (state, 0.0) << c; break;
            case Expect::quiet: EXPECT_GT (state, -0.01) << c; break;
            case Expect::reduced: EXPECT_LT (state, -0.3) << c; break;
        }
    }
    // The threshold meter follows the deeper of the two channels, so it can be expected to stay at
    // exactly 1 only when both are silent.
    if (sc.channel0 == Expect::silent && sc.channel1 == Expect::silent)
    {
        EXPECT_EQ (dsp.getMeterValue (1), 1.0);
    }
}

// Main and side-chain levels are opposed, so the reduction tells which input was heard. With Ext
// SC on and no side-chain connected, the detector hears silence rather than falling back to the
// main input, and a mono side-chain is not copied to channel 1.
INSTANTIATE_TEST_SUITE_P (
    Cases, SideChain,
    ::testing::Values (
        SideChainCase { "ExtScWithoutSideChain", 2, true, loud, 0.0, Expect::silent, Expect::silent },
        SideChainCase { "MainWithoutSideChain", 2, false, loud, 0.0, Expect::reduced, Expect::reduced },
        SideChainCase { "MonoSideChainFeedsChannelZero", 3, true, 0.05, loud, Expect::reduced, Expect::silent },
        SideChainCase { "StereoSideChain", 4, true, 0.05, loud, Expect::reduced, Expect::reduced },
        SideChainCase { "SideChainIgnoredWhenOff", 4, false, 0.05, loud, Expect::quiet, Expect::quiet }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (Link, OnGivesEqualGainsOffIndependentOnes)
{
    for (const bool linked : { true, false })
    {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (44100.0, 512, 2, 2);
        dsp.setParameter (KQ3TarnixDsp::gainSlot, hotGain);
        dsp.setParameter (KQ3TarnixDsp::linkSlot, linked ? 1.0f : 0.0f);
        settle (dsp);
        // Only channel 0 is loud enough to be reduced, so any reduction of channel 1 must come
        // from the link.
        const Channels input = { sine (22050, loud, 1000.0, 44100.0), sine (22050, 0.05, 1000.0, 44100.0) };
        run<double> (dsp, input, 2);

        EXPECT_LT (internals (dsp).controlState[0], -0.3);
        if (linked)
        {
            // The tolerance is relative to the gain itself, which leaves room for rounding only.
            EXPECT_NEAR (internals (dsp).gainState[1],
                         internals (dsp).gainState[0],
                         1e-12 * internals (dsp).gainState[0]);
        }
        else
        {
            EXPECT_GT (internals (dsp).gainState[1], 1.5 * internals (dsp).gainState[0]);
        }
    }
}

// Gain still drives the detector with Limit off but must not reach the audio. The differing states
// at the end prove that the two gains did act, so the equal outputs are not just the result of an
// ignored parameter.
TEST (Limit, OffMakesGainIrrelevantWhileTheMetersMove)
{
    Channels outputs[2];
    double states[2] {};
    const float gains[2] = { 0.5f, 0.9f };
    for (int i = 0; i < 2; ++i)
    {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (44100.0, 512, 2, 2);
        dsp.setParameter (KQ3TarnixDsp::limitSlot, 0.0f);
        dsp.setParameter (KQ3TarnixDsp::gainSlot, gains[i]);
        // Limit must have arrived at 0 before the audio starts; during its glide the gain would
        // still leak into the output and the exact match would fail.
        settle (dsp);
        outputs[i] = run<double> (dsp, { sine (22050, loud, 1000.0, 44100.0), sine (22050, loud, 1100.0, 44100.0) }, 2);
        states[i] = internals (dsp).controlState[0];
        EXPECT_LT (dsp.getMeterValue (1), 0.9) << "the meters follow the detector";
    }
    EXPECT_EQ (outputs[0], outputs[1]);
    EXPECT_NE (states[0], states[1]);
}

// Counterpart to the test above. It does not set limitSlot, so it relies on Limit being on after
// construction.
TEST (Limit, OnLetsGainShapeTheOutput)
{
    Channels outputs[2];
    const float gains[2] = { 0.5f, 0.9f };
    for (int i = 0; i < 2; ++i)
    {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (44100.0, 512, 2, 2);
        dsp.setParameter (KQ3TarnixDsp::gainSlot, gains[i]);
        settle (dsp);
        outputs[i] = run<double> (dsp, { sine (22050, 0.5, 1000.0, 44100.0), sine (22050, 0.5, 1100.0, 44100.0) }, 2);
    }
    EXPECT_GT (peak (outputs[1][0], 11025), 1.5 * peak (outputs[0][0], 11025));
}

TEST (Processing, SilenceShowsTheCurveOffsetDecayingThroughTheDcBlocker)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    const Channels out = run<double> (dsp, silence (2, 44100), 2);
    // Sample 200 is well past the latency of 32, yet only 4.5 ms in, when the DC blocker has
    // removed about 3 percent of the offset. The value is therefore still close to the full
    // offset.
    const double early = out[0][200];
    EXPECT_LT (early, 0.0); // the curve's constant term is negative
    EXPECT_NEAR (early, internals (dsp).curveCoefficients[0] / KQ3TarnixDsp::wetPathScale, 2e-5);
    // The DC blocker's corner at 1.026 Hz leaves e^-6.4 of it after one second.
    EXPECT_LT (std::fabs (out[0][44099]), 0.01 * std::fabs (early));
}

TEST (Processing, NothingHappensWithoutSamplesOrMainChannels)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    // Any value other than 0 would do: an unwanted write of silence or of an empty delay line then
    // becomes visible.
    double a[4] = { 7.0, 7.0, 7.0, 7.0 };
    double b[4] = { 7.0, 7.0, 7.0, 7.0 };
    double* chans[2] = { a, b };
    dsp.process (0, chans, chans);
    dsp.process (-5, chans, chans);
    dsp.processBypassed (0, chans, chans);
    EXPECT_EQ (a[0], 7.0);

    // With no main channels even a call of valid length must leave the buffers alone.
    dsp.prepare (44100.0, 512, 2, 0);
    dsp.process (4, chans, chans);
    dsp.processBypassed (4, chans, chans);
    for (double x : a)
        EXPECT_EQ (x, 7.0);
}
