// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the engine's algorithm: the detector and gain recurrence alone, two channels,
// as many steps per host sample as the rate's oversampling factor, and no filters. Each step
// needs exp, the softplus and then the gain's exp of the previous step's result, so nothing
// of the engine can run faster than this loop.
//
// "floor, glibc kernels" is the fixed reference: the maths library's exp and log, one channel
// after the other, skipping the softplus where it is exactly 0 as the engine does; a variant
// without the skip shows what the skip is worth. "floor, new kernels" is the same chain as
// the engine now computes it: both channels in the lanes of one vector, with the chain's own
// kernels, on the fastest path.

#include "BenchmarkSignal.h"

#include "dsp/ChainStep.h"
#include "dsp/KQ3TarnixDspInternals.h"
#include "dsp/SimdDispatch.h"
#include "dsp/SimdKernels.h"

#include <cmath>
#include <vector>

namespace
{
using namespace BenchmarkSignal;
using VTA::KQ3TarnixDsp;

double larger (double a, double b) { return a > b ? a : b; }

// The main inputs at the oversampled rate and at the level the engine's detector sees them
// (its wet path scale): the two-tone computed at that rate, as the reference always had it;
// the noise through the engine's own up-sampling filter.
template <typename Signal>
std::vector<double> detectorInput (KQ3TarnixDsp& dsp, int c, double rate)
{
    const int os = internals (dsp).oversampling;
    std::vector<double> out;
    if (std::is_same<Signal, TwoTone>::value)
    {
        for (int m = 0; m < signalLength * os; ++m)
            out.push_back (TwoTone::at (c, m, rate * os) * KQ3TarnixDsp::wetPathScale);
        return out;
    }
    const int history = VTA::FilterDesign::hostOrder;
    std::vector<double> x (static_cast<size_t> (history), 0.0);
    for (const double value : Signal::channel (c, rate))
        x.push_back (value * KQ3TarnixDsp::wetPathScale);
    double phases[4][VTA::SimdKernels::maxRun];
    double* const phaseOut[4] = { phases[0], phases[1], phases[2], phases[3] };
    for (int start = 0; start < signalLength; start += VTA::SimdKernels::maxRun)
    {
        VTA::SimdKernels::upsample (internals (dsp).simdPath,
                                    os,
                                    internals (dsp).upsamplingFir,
                                    x.data() + start,
                                    phaseOut,
                                    VTA::SimdKernels::maxRun);
        for (int k = 0; k < VTA::SimdKernels::maxRun; ++k)
            for (int p = 0; p < os; ++p)
                out.push_back (phases[p][k]);
    }
    return out;
}

template <typename Signal, bool skipZeroSoftplus>
void glibcFloor (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    KQ3TarnixDsp dsp (nullptr);
    prepare (dsp, rate);
    const VTA::KQ3TarnixDspInternals engine = internals (dsp);
    const int os = engine.oversampling;
    const double* const target = engine.targets;
    const std::vector<double> main[2] = { detectorInput<Signal> (dsp, 0, rate), detectorInput<Signal> (dsp, 1, rate) };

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
                const double r = target[KQ3TarnixDsp::ratio] * controlState[c];
                const double q = ((dsp.rectifierSlope * (x > 0.0 ? x : 0.0) - r) + (x - r)) * dsp.detectorGain
                    + (dsp.detectorBias - r) * dsp.biasScale;
                const double t = ((r - q) - dsp.kneeOffset) * dsp.kneeSharpness;
                const double current = (skipZeroSoftplus && t < VTA::ChainKernels::softplusSkipBelow)
                    ? 0.0
                    : std::log (std::exp (t) + 1.0) * dsp.detectorCurrentScale;
                const double s1 = releaseState[c];
                const double s2 = controlState[c];
                const double d = s2 - s1;
                releaseState[c] = larger ((engine.releaseCouplingCoeff * d - engine.releaseCoeff * s1) + s1,
                                          KQ3TarnixDsp::stateFloor);
                controlState[c] = larger ((-engine.attackCoeff * current - engine.attackCouplingCoeff * d) + s2,
                                          KQ3TarnixDsp::stateFloor);
                v[c] = controlState[c] * dsp.controlScale + target[KQ3TarnixDsp::gain];
            }
            const double mean = v[0] * 0.5 + v[1] * 0.5;
            for (int c = 0; c < 2; ++c)
                gainState[c] = std::exp (((mean - v[c]) * target[KQ3TarnixDsp::link] + v[c]) * dsp.gainExponentScale);
        }
        benchmark::DoNotOptimize (gainState[0]);
        benchmark::DoNotOptimize (gainState[1]);
        block = (block + 1) % signalBlocks;
    }
    report (state, rate);
}

// The engine's chain step with both channels in the lanes of one vector and the chain's
// kernels, its input term computed in the loop as the engine does. Inlined into the
// dispatcher's function of each path, as the engine's stages are: a call would run the code
// compiled for the baseline on every path.
struct NewKernelSteps
{
    template <typename>
    static inline __attribute__ ((always_inline)) void run (KQ3TarnixDsp* dsp, const double* a0, const double* a1,
                                                            int steps, VTA::ChainStep::State* state) noexcept
    {
        const VTA::KQ3TarnixDspInternals engine = internals (*dsp);
        const double* const target = engine.targets;
        const VTA::ChainStep::Constants constants = VTA::ChainStep::constantsOf (dsp->rectifierSlope,
                                                                                 dsp->detectorGain,
                                                                                 dsp->biasScale,
                                                                                 dsp->detectorBias,
                                                                                 dsp->detectorCurrentScale,
                                                                                 dsp->kneeSharpness,
                                                                                 dsp->kneeOffset,
                                                                                 engine.releaseCoeff,
                                                                                 engine.releaseCouplingCoeff,
                                                                                 engine.attackCoeff,
                                                                                 engine.attackCouplingCoeff,
                                                                                 KQ3TarnixDsp::stateFloor);
        const VTA::ChainStep::Smoothed smoothed = VTA::ChainStep::smoothedOf (2,
                                                                              target[KQ3TarnixDsp::ratio],
                                                                              target[KQ3TarnixDsp::gain],
                                                                              target[KQ3TarnixDsp::link],
                                                                              dsp->controlScale,
                                                                              dsp->gainExponentScale,
                                                                              0.5);
        VTA::ChainStep::State s = *state;
        for (int m = 0; m < steps; ++m)
            VTA::ChainStep::step (constants,
                                  smoothed,
                                  VTA::ChainStep::inputTerm (constants, VTA::ChainKernels::Vec2 { a0[m], a1[m] }),
                                  s);
        *state = s;
    }
};

template <typename Signal>
void newKernelFloor (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    KQ3TarnixDsp dsp (nullptr);
    prepare (dsp, rate);
    const int os = internals (dsp).oversampling;
    const std::vector<double> main[2] = { detectorInput<Signal> (dsp, 0, rate), detectorInput<Signal> (dsp, 1, rate) };

    VTA::ChainStep::State states { {}, {}, { 1.0, 1.0 } };
    int block = 0;
    for (auto _ : state)
    {
        const size_t first = static_cast<size_t> (block * blockLength * os);
        VTA::SimdDispatch::dispatch<NewKernelSteps> (internals (dsp).simdPath,
                                                     &dsp,
                                                     main[0].data() + first,
                                                     main[1].data() + first,
                                                     blockLength * os,
                                                     &states);
        benchmark::DoNotOptimize (states.gainCell);
        block = (block + 1) % signalBlocks;
    }
    report (state, rate);
}
}

BENCHMARK_TEMPLATE (glibcFloor, TwoTone, true)
    ->Name ("floor, glibc kernels/TwoTone")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (glibcFloor, Noise, true)
    ->Name ("floor, glibc kernels/Noise")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (glibcFloor, TwoTone, false)
    ->Name ("floor, glibc kernels, no skip/TwoTone")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (glibcFloor, Noise, false)
    ->Name ("floor, glibc kernels, no skip/Noise")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (newKernelFloor, TwoTone)
    ->Name ("floor, new kernels/TwoTone")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (newKernelFloor, Noise)
    ->Name ("floor, new kernels/Noise")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
