// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"
#include "dsp/KQ3TarnixDspInternals.h"
#include "dsp/FilterDesign.h"
#include "dsp/KQ3TarnixDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

using VTA::internals;
using VTA::KQ3TarnixDsp;

namespace
{
constexpr double pi = 3.141592653589793;

// Corner frequency of a first-order section back from its coefficients:
// for both forms, tan(w/2) follows from b0 alone.
double lowPassCorner (double b0, double rate) { return 2.0 * std::atan (b0 / (1.0 - b0)) * rate / (2.0 * pi); }
// Here b0 = 1 / (1 + t), hence 1 / b0 - 1 = t. The rate passed in must be the one the section runs
// at, or the result scales wrongly.
double highPassCorner (double b0, double rate) { return 2.0 * std::atan (1.0 / b0 - 1.0) * rate / (2.0 * pi); }
}

struct RateCase
{
    double rate;
    int oversampling;
    // Tap 16 of phase 0 is tap 16 F of the whole filter, F being the oversampling factor.
    double upCentre; // phase 0 at the centre
    // Equals upCentre / oversampling, as in 0.95 / 4 = 0.2375, because the up-sampler carries a
    // gain of F to make up for the zeros between host samples.
    double downCentre; // whole filter at the centre
    // In the table this is the smaller of 31200 Hz and 0.995 times half the oversampled rate. At
    // 15000 Hz and factor 4 that is 0.995 * 30000 = 29850; at 16000 Hz the product is 31840, so
    // 31200 applies.
    double lowPassHz; // expected corner of the oversampled low-pass
};

class SetUpPerRate : public ::testing::TestWithParam<RateCase>
{};

TEST_P (SetUpPerRate, OversamplingFiltersAndCorners)
{
    const RateCase& rc = GetParam();
    KQ3TarnixDsp dsp (nullptr);
    // Four inputs against two outputs let the checks below tell which count sizes each delay:
    // inputs the up-sampling one, outputs the other two.
    dsp.prepare (rc.rate, 512, 4, 2);
    const VTA::KQ3TarnixDspInternals engine = internals (dsp);

    EXPECT_EQ (engine.oversampling, rc.oversampling);
    // Each symmetric filter delays by its centre, 16 host samples, and the two in series give 32
    // at every factor.
    EXPECT_EQ (dsp.latency, 32);
    // One entry per down-sampling tap: 129 at factor 4, 65 at factor 2, 33 at factor 1.
    EXPECT_EQ (engine.downsamplingDelay->length, 32 * rc.oversampling + 1);
    EXPECT_EQ (engine.upsamplingDelay->numChannels, 4);
    EXPECT_EQ (engine.upsamplingDelay->length, 33);
    EXPECT_EQ (engine.downsamplingDelay->numChannels, 2);
    EXPECT_EQ (engine.dryDelay->numChannels, 2);
    EXPECT_EQ (engine.dryDelay->length, 32);

    const int centre = 16 * rc.oversampling;
    EXPECT_DOUBLE_EQ (engine.upsamplingFir[16], rc.upCentre);
    EXPECT_DOUBLE_EQ (engine.downsamplingFir[centre], rc.downCentre);

    // Each phase of the up-sampler and the whole down-sampler pass DC at about unity.
    for (int p = 0; p < rc.oversampling; ++p)
    {
        double sum = 0.0;
        // The up-sampling taps lie phase after phase in rows of 33, so tap k of phase p is at p *
        // 33 + k.
        for (int k = 0; k < 33; ++k)
            sum += engine.upsamplingFir[p * 33 + k];
        EXPECT_NEAR (sum, 1.0, 2e-3) << "phase " << p;
        if (p > 0)
        {
            // A filter of order 32 F has 32 F + 1 taps, so only phase 0 fills its 33rd place. At
            // factor 4 the 129 taps split into 33 + 32 + 32 + 32, and the other rows end in a
            // padding zero.
            EXPECT_EQ (engine.upsamplingFir[p * 33 + 32], 0.0);
        }
    }
    double downSum = 0.0;
    for (int n = 0; n <= 2 * centre; ++n)
        downSum += engine.downsamplingFir[n];
    EXPECT_NEAR (downSum, 1.0, 2e-3);

    // The low-pass runs at the oversampled rate, while the DC blocker and the smoothing below are
    // checked against the host rate.
    const double fo = rc.oversampling * rc.rate;
    EXPECT_NEAR (lowPassCorner (engine.lowPassB0, fo), rc.lowPassHz, 1e-6 * rc.lowPassHz);
    EXPECT_DOUBLE_EQ (engine.lowPassB0, engine.lowPassB1);
    EXPECT_NEAR (highPassCorner (engine.dcBlockB0, rc.rate), 1.026144056040589, 1e-9);
    // Opposite coefficients cancel for a constant input, which is what makes the section block DC.
    EXPECT_DOUBLE_EQ (engine.dcBlockB1, -engine.dcBlockB0);
    // A one-pole coefficient for a 50 ms time constant: at 48000 Hz that is 2400 samples, so about
    // 4.166e-4 per sample.
    EXPECT_DOUBLE_EQ (engine.smoothingCoeff, 1.0 - std::exp (-1.0 / (0.05 * rc.rate)));
    EXPECT_EQ (dsp.numSmoothed, 7);
}

// 49999 and 50000 sit on either side of the step from factor 4 to 2, so a changed comparison there
// fails a case; 96000 and 100000 enclose the step from 2 to 1.
INSTANTIATE_TEST_SUITE_P (
    Rates, SetUpPerRate,
    ::testing::Values (RateCase { 8000.0, 4, 0.95, 0.2375, 0.995 * 16000.0 }, // below the corner rule's turn
                       RateCase { 15000.0, 4, 0.95, 0.2375, 0.995 * 30000.0 },
                       RateCase { 16000.0, 4, 0.95, 0.2375, 31200.0 }, RateCase { 44100.0, 4, 0.95, 0.2375, 31200.0 },
                       RateCase { 48000.0, 4, 0.95, 0.2375, 31200.0 }, RateCase { 49999.0, 4, 0.95, 0.2375, 31200.0 },
                       RateCase { 50000.0, 2, 0.95, 0.475, 31200.0 }, RateCase { 96000.0, 2, 0.95, 0.475, 31200.0 },
                       RateCase { 100000.0, 1, 1.0, 1.0, 31200.0 }, RateCase { 192000.0, 1, 1.0, 1.0, 31200.0 }));

class Window : public ::testing::TestWithParam<int>
{};

TEST_P (Window, SymmetricWithCentreOneAndZeroOutside)
{
    const int order = 32 * GetParam();
    EXPECT_EQ (VTA::FilterDesign::chebyshevWindow (order / 2, order), 1.0);
    EXPECT_EQ (VTA::FilterDesign::chebyshevWindow (-1, order), 0.0);
    EXPECT_EQ (VTA::FilterDesign::chebyshevWindow (order + 1, order), 0.0);
    for (int n = 0; n <= order; ++n)
    {
        const double w = VTA::FilterDesign::chebyshevWindow (n, order);
        // Exact equality is intended: the up-sampling kernel adds the inputs of mirrored taps
        // before multiplying, which needs those taps to be identical.
        EXPECT_EQ (w, VTA::FilterDesign::chebyshevWindow (order - n, order)) << n;
        EXPECT_GT (w, 0.0);
        EXPECT_LE (w, 1.0);
    }
    // 72 dB of side-lobe attenuation leaves small edges.
    EXPECT_LT (VTA::FilterDesign::chebyshevWindow (0, order), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Oversampling, Window, ::testing::Values (1, 2, 4));

TEST (SetUp, OneTimesOversamplingIsAPlainSixteenSampleDelay)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (192000.0, 512, 2, 2);
    // The engine runs both filters as that delay: the centre must be exactly 1, and the rest
    // no more than the residue of sin(pi m) / (pi m) with pi rounded, 1.2e-16 / pi.
    for (int n = 0; n <= 32; ++n)
    {
        if (n == 16)
        {
            EXPECT_EQ (internals (dsp).upsamplingFir[n], 1.0);
            EXPECT_EQ (internals (dsp).downsamplingFir[n], 1.0);
            continue;
        }
        // The error of sin(pi m) grows with m and the division by pi m cancels it, so one bound
        // serves every tap.
        EXPECT_LT (std::fabs (internals (dsp).upsamplingFir[n]), 4e-17) << n;
        EXPECT_LT (std::fabs (internals (dsp).downsamplingFir[n]), 4e-17) << n;
    }
}

namespace
{
// Moves every parameter away from its default.
void sendNonDefaults (KQ3TarnixDsp& dsp)
{
    // One value per slot, in slot order. A slot added without a value here would be sent 0.
    const float values[KQ3TarnixDsp::numSlots] = { 0.0f, 0.0f, 0.0f, 0.8f, 0.4f, 0.2f, 0.9f, 0.3f, 1.0f };
    for (int slot = 0; slot < KQ3TarnixDsp::numSlots; ++slot)
        dsp.setParameter (slot, values[slot]);
}

// Holds copies of the values, so a snapshot taken before a prepare can be compared with the state
// after it.
struct ParameterState
{
    bool powerOn;
    float attack, release;
    double targets[7];
    double coeffs[4];

    explicit ParameterState (KQ3TarnixDsp& dsp) : ParameterState (internals (dsp)) {}

    explicit ParameterState (const VTA::KQ3TarnixDspInternals& d)
        : powerOn (d.powerOn), attack (d.attackValue),
          release (d.releaseValue), targets { d.targets[0], d.targets[1], d.targets[2], d.targets[3],
                                              d.targets[4], d.targets[5], d.targets[6] },
          coeffs { d.releaseCoeff, d.releaseCouplingCoeff, d.attackCoeff, d.attackCouplingCoeff }
    {}

    bool operator== (const ParameterState& o) const
    {
        for (int i = 0; i < 7; ++i)
            if (targets[i] != o.targets[i])
                return false;
        for (int i = 0; i < 4; ++i)
            if (coeffs[i] != o.coeffs[i])
                return false;
        return powerOn == o.powerOn && attack == o.attack && release == o.release;
    }
};
}

TEST (SetUp, IdenticalCallRenewsNothingAndKeepsParameters)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);
    sendNonDefaults (dsp);
    const ParameterState sent (dsp);
    // Addresses only, not ownership: a renewed set would show up as a different pointer.
    const VTA::RingBufferSet* sets[3] = { internals (dsp).upsamplingDelay.get(),
                                          internals (dsp).downsamplingDelay.get(),
                                          internals (dsp).dryDelay.get() };

    // Dirties the delay and the control state so that the second prepare has something to clear.
    internals (dsp).dryDelay->push (0, 0.5);
    internals (dsp).controlState[0] = -3.0;
    dsp.prepare (44100.0, 512, 4, 2);

    EXPECT_EQ (internals (dsp).upsamplingDelay.get(), sets[0]);
    EXPECT_EQ (internals (dsp).downsamplingDelay.get(), sets[1]);
    EXPECT_EQ (internals (dsp).dryDelay.get(), sets[2]);
    EXPECT_TRUE (ParameterState (dsp) == sent);
    // ... but silences the state and jumps the smoothing to its targets.
    EXPECT_EQ (internals (dsp).dryDelay->buffers[0][0], 0.0);
    EXPECT_EQ (internals (dsp).dryDelay->writePositions[0], 0);
    EXPECT_EQ (internals (dsp).controlState[0], 0.0);
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (internals (dsp).smoothed[j], internals (dsp).targets[j]);
}

// Each case differs from the first prepare (44100, 512, 4, 2) in exactly one argument, so every
// argument is shown to trigger the set-up by itself.
struct ChangeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    double rate;
    int block, ins, outs;
};

class SetUpOnChange : public ::testing::TestWithParam<ChangeCase>
{};

TEST_P (SetUpOnChange, RunsTheWholeSetUp)
{
    const ChangeCase& cc = GetParam();
    // Prepared once with the final arguments and sent no parameters, this gives the start values
    // to compare with.
    KQ3TarnixDsp fresh (nullptr);
    fresh.prepare (cc.rate, cc.block, cc.ins, cc.outs);

    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);
    sendNonDefaults (dsp);
    const VTA::RingBufferSet* firstDry = internals (dsp).dryDelay.get();
    dsp.prepare (cc.rate, cc.block, cc.ins, cc.outs);

    EXPECT_NE (internals (dsp).dryDelay.get(), firstDry);
    // The new set keeps the replaced one reachable through previous.
    EXPECT_EQ (internals (dsp).dryDelay->previous.get(), firstDry);
    EXPECT_TRUE (ParameterState (dsp) == ParameterState (fresh)) << "parameter state back to its start values";
}

// The one-ulp case shows that rates are compared exactly, without a tolerance.
INSTANTIATE_TEST_SUITE_P (Configurations, SetUpOnChange,
                          ::testing::Values (ChangeCase { "BlockSizeAlone", 44100.0, 256, 4, 2 },
                                             ChangeCase { "RateByOneUlp", std::nextafter (44100.0, 1e9), 512, 4, 2 },
                                             ChangeCase { "Inputs", 44100.0, 512, 2, 2 },
                                             ChangeCase { "Outputs", 44100.0, 512, 4, 1 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (SetUp, RateThatIsNotANumberAlwaysCountsAsChanged)
{
    KQ3TarnixDsp dsp (nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    dsp.prepare (nan, 512, 2, 2);
    const VTA::RingBufferSet* first = internals (dsp).dryDelay.get();
    dsp.prepare (nan, 512, 2, 2);
    // NaN is unequal to itself, so comparing the stored rate with the new one can't find them the
    // same, even for identical calls.
    EXPECT_NE (internals (dsp).dryDelay.get(), first);
}

TEST (SetUp, GainStateAboveTheMainChannelsIsNotReset)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 4, 2);
    internals (dsp).gainState[0] = 0.25;
    // With two outputs, index 2 is the first gain state beyond the main channels.
    internals (dsp).gainState[2] = 0.25;
    dsp.prepare (44100.0, 512, 4, 2);
    EXPECT_EQ (internals (dsp).gainState[0], 1.0);
    EXPECT_EQ (internals (dsp).gainState[2], 0.25);
}

TEST (SetUp, ChannelCountsBeyondCapacityAreClamped)
{
    KQ3TarnixDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 40, 20);
    EXPECT_EQ (internals (dsp).upsamplingDelay->numChannels, KQ3TarnixDsp::maxInputChannels);
    EXPECT_EQ (internals (dsp).downsamplingDelay->numChannels, KQ3TarnixDsp::maxMainChannels);
    EXPECT_EQ (internals (dsp).dryDelay->numChannels, KQ3TarnixDsp::maxMainChannels);

    // Negative counts clamp to zero, giving sets that exist but have no channels.
    dsp.prepare (44100.0, 512, -3, -1);
    EXPECT_EQ (internals (dsp).upsamplingDelay->numChannels, 0);
    EXPECT_EQ (internals (dsp).dryDelay->numChannels, 0);
}

TEST (SetUp, AllocationFailureInARenewalPropagatesAndLeavesUsableSets)
{
    // The differing budgets make the failure strike at different points of the renewal, from the
    // very first allocation to late in the work.
    for (long long allowed : { 0LL, 1LL, 3LL, 7LL, 12LL, 20LL })
    {
        KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (44100.0, 512, 2, 2);
        const long long liveBefore = AllocationCounter::live();

        AllocationCounter::failAfter (allowed);
        EXPECT_THROW (dsp.prepare (96000.0, 512, 4, 4), std::bad_alloc) << allowed;
        // Must come before the vectors below, whose allocations would otherwise fail too.
        AllocationCounter::failAfter (-1);

        // Each member holds a complete set; nothing of the failed one stays allocated
        // beyond what the finished renewals hold.
        for (const VTA::RingBufferSet* set : { internals (dsp).upsamplingDelay.get(),
                                               internals (dsp).downsamplingDelay.get(),
                                               internals (dsp).dryDelay.get() })
        {
            // Asserts rather than expects, since the next check dereferences the pointer.
            ASSERT_NE (set, nullptr);
            EXPECT_TRUE (set->numChannels == 0 || set->buffers != nullptr);
        }
        EXPECT_LE (AllocationCounter::live() - liveBefore, 3 * (3 + 4));

        // Until the next prepare the engine processes nothing; a retry with the same
        // arguments runs the whole set-up.
        std::vector<double> a (64, 0.5), b (64, 0.5), c (64, 0.5), d (64, 0.5);
        double* chans[4] = { a.data(), b.data(), c.data(), d.data() };
        dsp.process (64, chans, chans);
        dsp.processBypassed (64, chans, chans);
        // Input and output are the same arrays, so untouched means still 0.5. A 32-sample delay
        // starting from silence would have put 0 at sample 10.
        EXPECT_EQ (a[10], 0.5);
        // Had the failed call recorded its arguments as done, this identical call would count as
        // unchanged and skip the set-up.
        dsp.prepare (96000.0, 512, 4, 4);
        EXPECT_EQ (internals (dsp).oversampling, 2);
        EXPECT_EQ (internals (dsp).downsamplingDelay->length, 65);
        EXPECT_EQ (internals (dsp).upsamplingDelay->numChannels, 4);
        EXPECT_EQ (internals (dsp).dryDelay->numChannels, 4);
    }
}
