// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the engine's algorithm: the detector and gain recurrence alone, two channels,
// as many steps per host sample as the rate's oversampling factor, with the same exp and log
// calls and no filters. Each step needs exp, log and then the gain's exp of the previous
// step's result, so nothing of the engine can run faster than this loop. The second variant
// skips the softplus where it is exactly 0, as the engine does; it shows how much of the
// engine's advantage over the first comes from that skip.

#include "BenchmarkSignal.h"

#include "dsp/KQ3TarnixDsp.h"

#include <cmath>
#include <vector>

namespace
{
using namespace BenchmarkSignal;

double larger (double a, double b) { return a > b ? a : b; }

template <bool skipZeroSoftplus>
void detectorFloor (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    VTA::KQ3TarnixDsp dsp (nullptr);
    prepare (dsp, rate);
    const int os = dsp.oversampling;
    const double* const target = dsp.targets;

    // The main inputs at the oversampled rate and at the level the engine's detector
    // sees them (its wet path scale), without the up-sampling filter.
    constexpr double wetPathScale = 1.260419164186;
    const int steps = signalBlocks * blockLength * os;
    std::vector<double> main[2];
    for (int c = 0; c < 2; ++c)
        for (int m = 0; m < steps; ++m)
            main[c].push_back (at (c, m, rate * os) * wetPathScale);

    double releaseState[2] = {}, controlState[2] = {}, gainState[2] = { 1.0, 1.0 };
    int block = 0;
    for (auto _ : state)
    {
        const double* a[2] = { main[0].data() + block * blockLength * os, main[1].data() + block * blockLength * os };
        for (int m = 0; m < blockLength * os; ++m)
        {
            double v[2];
            for (int c = 0; c < 2; ++c)
            {
                const double x = a[c][m] * gainState[c];
                const double r = target[VTA::KQ3TarnixDsp::ratio] * controlState[c];
                const double q = ((dsp.rectifierSlope * (x > 0.0 ? x : 0.0) - r) + (x - r)) * dsp.detectorGain
                    + (dsp.detectorBias - r) * dsp.biasScale;
                const double t = ((r - q) - dsp.kneeOffset) * dsp.kneeSharpness;
                const double current = (skipZeroSoftplus && t < -37.0) ? 0.0 : std::log (std::exp (t) + 1.0) * dsp.detectorCurrentScale;
                const double s1 = releaseState[c];
                const double s2 = controlState[c];
                const double d = s2 - s1;
                releaseState[c] = larger ((dsp.releaseCouplingCoeff * d - dsp.releaseCoeff * s1) + s1, -15.0);
                controlState[c] = larger ((-dsp.attackCoeff * current - dsp.attackCouplingCoeff * d) + s2, -15.0);
                v[c] = controlState[c] * dsp.controlScale + target[VTA::KQ3TarnixDsp::gain];
            }
            const double mean = v[0] * 0.5 + v[1] * 0.5;
            for (int c = 0; c < 2; ++c)
                gainState[c] = std::exp (((mean - v[c]) * target[VTA::KQ3TarnixDsp::link] + v[c]) * dsp.gainExponentScale);
        }
        benchmark::DoNotOptimize (gainState[0]);
        benchmark::DoNotOptimize (gainState[1]);
        block = (block + 1) % signalBlocks;
    }
    report (state, rate);
}
}

BENCHMARK_TEMPLATE (detectorFloor, false)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (detectorFloor, true)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
