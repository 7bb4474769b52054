// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both benchmarks feed the engine: a loud two-tone signal per channel with a slow level
// swing, so that the detector works and the gain cell moves; and the counters they report.

#include "dsp/KQ3TarnixDsp.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace BenchmarkSignal
{
constexpr int blockLength = 512;
constexpr int numInputs = 4; // stereo main, stereo side-chain
constexpr int numOutputs = 2;
constexpr int signalBlocks = 64; // a second or so of varied input, cycled
constexpr float gainValue = 0.7f; // keeps the detector in gain reduction

// The engine as both benchmarks run it.
inline void prepare (VTA::KQ3TarnixDsp& dsp, double rate)
{
    dsp.prepare (rate, blockLength, numInputs, numOutputs);
    dsp.setParameter (VTA::KQ3TarnixDsp::gainSlot, gainValue);
}

// Sample k of channel c at the given rate.
inline double at (int c, long k, double rate)
{
    const double twoPi = 6.283185307179586;
    const double t = static_cast<double> (k) / rate;
    const double level = 1.5 + std::sin (twoPi * 3.0 * t);
    return level * (std::sin (twoPi * (220.0 + 110.0 * c) * t) + 0.3 * std::sin (twoPi * 3100.0 * t));
}

// Cost per host sample and the realtime factor (seconds of audio per second of work).
inline void report (benchmark::State& state, double hostRate)
{
    const double samples = static_cast<double> (state.iterations()) * blockLength;
    state.counters["per sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / hostRate, benchmark::Counter::kIsRate);
}
}
