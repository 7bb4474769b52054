// SPDX-License-Identifier: GPL-3.0-or-later
// The detector against its network's equations: the control state that a constant level
// settles to (so the reduction that each Ratio gives), and the times to 63 % of the way in
// (Attack) and back out (Release), in seconds at every host rate.
//
// The expected values come from the network itself, solved here in other ways than the
// engine steps it: the steady state from its balance equations, the attack from the
// continuous network integrated finely, the release from the closed-form solution of the
// linear network that silence leaves.

#include "EngineHarness.h"
#include "dsp/KQ3TarnixDspInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using VTA::KQ3TarnixDsp;

namespace
{
// Detector constants and gain law.
constexpr double wetPathScale = 1.260419164186;
constexpr double rectifierSlope = -2.0134228187919465;
constexpr double detectorGain = 4.7;
constexpr double biasScale = 1.0;
constexpr double detectorBias = 7.0;
constexpr double detectorCurrentScale = 0.19706827309236946;
constexpr double kneeSharpness = 4.98;
constexpr double kneeOffset = 0.7;
constexpr double controlScale = 0.016015530211113807;
constexpr double gainExponentScale = 39.119692371628375;

// The two fixed coupling time constants, seconds.
constexpr double releaseCouplingTau = 68000 * 9.89e-7;
constexpr double attackCouplingTau = 68000 * 1.035e-6;

// What the knobs map to.
constexpr double gainOffsetAtOne = 0.09342392623149721;
constexpr double ratioFactorAtZero = 10022.0 / 11022.0;
constexpr double ratioFactorAtHalf = 0.13173652694610777;
constexpr double ratioFactorAtOne = 22.0 / 11022.0;
constexpr double attackTauAtZero = 0.0001035;
constexpr double attackTauAtHalf = 0.00158355;
constexpr double attackTauAtOne = 0.0104535;
constexpr double releaseTauAtZero = 0.0989;
constexpr double releaseTauAtHalf = 0.5934;
constexpr double releaseTauAtOne = 1.0879;

const double decibelsPerControlUnit = controlScale * gainExponentScale * 20.0 / std::log (10.0);
const double sixtyThreePercent = 1.0 - std::exp (-1.0);

// The up-sampling filter delays what the detector hears by its centre, in host samples.
constexpr int upsamplingCentre = 16;

double coefficient (double tau, double rate) { return 1.0 - std::exp (-1.0 / (tau * rate)); }

// One channel's network with Gain at 1 and a constant input level.
struct Network
{
    double level; // the host-rate input, before the wet path's scaling
    double ratioFactor;
    double attackTau;
    double releaseTau;
    double upsamplingGain; // the up-sampling filter's mean gain at DC

    // The charging current for a control state, with the detector behind the gain cell.
    double current (double control) const
    {
        const double x = level * wetPathScale * upsamplingGain
            * std::exp ((control * controlScale + gainOffsetAtOne) * gainExponentScale);
        const double r = ratioFactor * control;
        const double w = x < 0.0 ? -x : -(1.0 + rectifierSlope) * x; // the rectified detector signal
        const double t = kneeSharpness
            * (detectorGain * w - (detectorBias * biasScale + kneeOffset) + (1.0 + 2.0 * detectorGain + biasScale) * r);
        return std::log1p (std::exp (t)) * detectorCurrentScale;
    }

    // The control state where the current balances the discharge through the release
    // path, for the coefficients at the oversampled rate.
    double steadyControl (double oversampledRate) const
    {
        const double release =
            coefficient (releaseTau, oversampledRate) / coefficient (releaseCouplingTau, oversampledRate);
        const double attack =
            coefficient (attackCouplingTau, oversampledRate) / coefficient (attackTau, oversampledRate);
        // The release state is control / (1 + release); the current rises with the control
        // state, so the balance has one root.
        auto imbalance = [&] (double control) {
            return current (control) + attack * release * control / (1.0 + release);
        };
        double low = -15.0, high = 0.0;
        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (low + high);
            (imbalance (mid) > 0.0 ? high : low) = mid;
        }
        return 0.5 * (low + high);
    }

    // Seconds from the level's arrival at the detector until the control state has gone 63 %
    // of the way from rest to `steady`, from the continuous network.
    double attackTime (double steady) const
    {
        auto slope = [this] (double release, double control, double& dRelease, double& dControl) {
            dRelease = (control - release) / releaseCouplingTau - release / releaseTau;
            dControl = -current (control) / attackTau - (control - release) / attackCouplingTau;
        };

        const double target = sixtyThreePercent * steady;
        const double dt = 1.0e-7;
        double release = 0.0, control = 0.0;
        for (double t = 0.0; t < 1.0; t += dt)
        {
            double r1, c1, r2, c2, r3, c3, r4, c4;
            slope (release, control, r1, c1);
            slope (release + 0.5 * dt * r1, control + 0.5 * dt * c1, r2, c2);
            slope (release + 0.5 * dt * r2, control + 0.5 * dt * c2, r3, c3);
            slope (release + dt * r3, control + dt * c3, r4, c4);
            const double next = control + dt / 6.0 * (c1 + 2.0 * c2 + 2.0 * c3 + c4);
            release += dt / 6.0 * (r1 + 2.0 * r2 + 2.0 * r3 + r4);
            if (next <= target)
                return t + dt * (target - control) / (next - control);
            control = next;
        }
        return -1.0;
    }

    // Seconds until silence has brought the control state back to 37 % of where it starts:
    // without input the network is linear, two exponentials.
    double releaseTime (double release, double control) const
    {
        const double a11 = -(1.0 / releaseCouplingTau + 1.0 / releaseTau), a12 = 1.0 / releaseCouplingTau;
        const double a21 = 1.0 / attackCouplingTau, a22 = -1.0 / attackCouplingTau;
        const double halfTrace = 0.5 * (a11 + a22);
        const double spread = std::sqrt (halfTrace * halfTrace - (a11 * a22 - a12 * a21));
        const double fast = halfTrace - spread, slow = halfTrace + spread;
        const double slopeAtStart = a21 * release + a22 * control;
        const double slowPart = (slopeAtStart - fast * control) / (slow - fast);
        auto controlAt = [&] (double t) {
            return slowPart * std::exp (slow * t) + (control - slowPart) * std::exp (fast * t);
        };

        const double target = std::exp (-1.0) * control;
        double low = 0.0, high = 20.0;
        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (low + high);
            (controlAt (mid) < target ? low : high) = mid;
        }
        return 0.5 * (low + high);
    }
};

// A mono engine at `rate` with Gain at 1 and the other controls as given, settled.
std::unique_ptr<KQ3TarnixDsp> engineAt (double rate, float ratio, float attack, float release)
{
    auto dsp = std::make_unique<KQ3TarnixDsp> (nullptr);
    dsp->prepare (rate, 64, 1, 1);
    dsp->setParameter (KQ3TarnixDsp::gainSlot, 1.0f);
    dsp->setParameter (KQ3TarnixDsp::ratioSlot, ratio);
    dsp->setParameter (KQ3TarnixDsp::attackSlot, attack);
    dsp->setParameter (KQ3TarnixDsp::releaseSlot, release);
    EngineHarness::settle (*dsp);
    return dsp;
}

double upsamplingGainOf (KQ3TarnixDsp& dsp)
{
    constexpr int taps = VTA::FilterDesign::tapsPerPhase;
    const int os = internals (dsp).oversampling;
    double sum = 0.0;
    for (int k = 0; k < os * taps; ++k)
        sum += internals (dsp).upsamplingFir[k];
    return sum / os;
}

// Processes `count` host samples of a constant level, `blockSize` at a time, and returns the
// control state after each block.
std::vector<double> controlStates (KQ3TarnixDsp& dsp, double level, int count, int blockSize)
{
    std::vector<double> buffer (static_cast<size_t> (blockSize));
    std::vector<double> states;
    for (int done = 0; done < count; done += blockSize)
    {
        std::fill (buffer.begin(), buffer.end(), level);
        double* channels[] = { buffer.data() };
        dsp.process (blockSize, channels, channels);
        states.push_back (internals (dsp).controlState[0].load());
    }
    return states;
}

const double rates[] = { 44100.0, 96000.0, 192000.0 };
}

struct RatioCase
{
    float ratio;
    double ratioFactor;
    double level;
};

void PrintTo (const RatioCase& c, std::ostream* out) { *out << "Ratio " << c.ratio << " at level " << c.level; }

class RatioReduction : public ::testing::TestWithParam<std::tuple<double, RatioCase>>
{};

TEST_P (RatioReduction, SteadyLevelSettlesWhereTheNetworkBalances)
{
    const double rate = std::get<0> (GetParam());
    const RatioCase& rc = std::get<1> (GetParam());
    auto dsp = engineAt (rate, rc.ratio, 0.5f, 0.5f);
    const Network network { rc.level, rc.ratioFactor, attackTauAtHalf, releaseTauAtHalf, upsamplingGainOf (*dsp) };
    const double expected = network.steadyControl (internals (*dsp).oversampling * rate);

    const double settled = controlStates (*dsp, rc.level, static_cast<int> (3.0 * rate), 512).back();

    EXPECT_NEAR (settled * decibelsPerControlUnit, expected * decibelsPerControlUnit, 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Table, RatioReduction,
                          ::testing::Combine (::testing::ValuesIn (rates),
                                              ::testing::Values (RatioCase { 0.0f, ratioFactorAtZero, 0.05 },
                                                                 RatioCase { 0.0f, ratioFactorAtZero, 0.2 },
                                                                 RatioCase { 0.5f, ratioFactorAtHalf, 0.05 },
                                                                 RatioCase { 0.5f, ratioFactorAtHalf, 0.2 },
                                                                 RatioCase { 1.0f, ratioFactorAtOne, 0.05 },
                                                                 RatioCase { 1.0f, ratioFactorAtOne, 0.2 })));

namespace
{
// Loud enough with Gain at 1 for about 10 dB of reduction at the hardest Ratio.
constexpr double loud = 0.1;

struct TimeCase
{
    float value;
    double tau;
};

void PrintTo (const TimeCase& c, std::ostream* out) { *out << c.value << " (" << c.tau << " s)"; }
}

class AttackTime : public ::testing::TestWithParam<std::tuple<double, TimeCase>>
{};

TEST_P (AttackTime, ControlStateGoesSixtyThreePercentInWhenTheNetworkDoes)
{
    const double rate = std::get<0> (GetParam());
    const TimeCase& tc = std::get<1> (GetParam());
    auto dsp = engineAt (rate, 1.0f, tc.value, 0.5f);
    const Network network { loud, ratioFactorAtOne, tc.tau, releaseTauAtHalf, upsamplingGainOf (*dsp) };
    const double steady = network.steadyControl (internals (*dsp).oversampling * rate);
    const double expected = network.attackTime (steady);
    ASSERT_GT (expected, 0.0);

    // One host sample per call: the state after sample n is that of the end of the sample.
    const auto states = controlStates (*dsp, loud, static_cast<int> (0.05 * rate), 1);
    const double target = sixtyThreePercent * steady;
    double measured = -1.0;
    for (size_t n = 1; n < states.size() && measured < 0.0; ++n)
        if (states[n] <= target)
        {
            const double fraction = (target - states[n - 1]) / (states[n] - states[n - 1]);
            measured = (static_cast<double> (n) + fraction + 1.0 - upsamplingCentre) / rate;
        }

    // The band-limited step reaches the detector spread over about a host sample.
    EXPECT_NEAR (measured, expected, 0.02 * expected + 1.0 / rate);
}

INSTANTIATE_TEST_SUITE_P (Table, AttackTime,
                          ::testing::Combine (::testing::ValuesIn (rates),
                                              ::testing::Values (TimeCase { 0.0f, attackTauAtZero },
                                                                 TimeCase { 0.5f, attackTauAtHalf },
                                                                 TimeCase { 1.0f, attackTauAtOne })));

class ReleaseTime : public ::testing::TestWithParam<std::tuple<double, TimeCase>>
{};

TEST_P (ReleaseTime, ControlStateGoesSixtyThreePercentOutWhenTheNetworkDoes)
{
    const double rate = std::get<0> (GetParam());
    const TimeCase& tc = std::get<1> (GetParam());
    auto dsp = engineAt (rate, 1.0f, 0.5f, tc.value);
    const Network network { loud, ratioFactorAtOne, attackTauAtHalf, tc.tau, upsamplingGainOf (*dsp) };

    constexpr int block = 64; // longer than the up-sampling filter, which silence then fills
    controlStates (*dsp, loud, static_cast<int> (rate) / block * block, block);
    controlStates (*dsp, 0.0, block, block);
    const double start = internals (*dsp).controlState[0].load();
    ASSERT_LT (start, -1.0);
    const double expected = network.releaseTime (internals (*dsp).releaseState[0], start);

    auto states = controlStates (*dsp, 0.0, static_cast<int> (4.0 * rate), block);
    states.insert (states.begin(), start);
    double measured = -1.0;
    for (size_t n = 1; n < states.size() && measured < 0.0; ++n)
        if (states[n] >= std::exp (-1.0) * start)
        {
            // Between two blocks the state falls nearly exponentially.
            const double before = std::log (states[n - 1] / start), after = std::log (states[n] / start);
            measured = (static_cast<double> (n - 1) + (-1.0 - before) / (after - before)) * block / rate;
        }

    EXPECT_NEAR (measured, expected, 1.0e-3 * expected);
}

INSTANTIATE_TEST_SUITE_P (Table, ReleaseTime,
                          ::testing::Combine (::testing::ValuesIn (rates),
                                              ::testing::Values (TimeCase { 0.0f, releaseTauAtZero },
                                                                 TimeCase { 0.5f, releaseTauAtHalf },
                                                                 TimeCase { 1.0f, releaseTauAtOne })));
