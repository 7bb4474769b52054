// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks feed the engine, in two signals: a loud two-tone per channel with a slow
// level swing, so that the detector works and the gain cell moves; and stereo white noise at
// -6 dBFS (peak) on main and side-chain, which keeps the detector above the knee far more
// often. Also the counters they report.

#include "dsp/KQ3TarnixDsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace BenchmarkSignal
{
constexpr int blockLength = 512;
constexpr int numInputs = 4; // stereo main, stereo side-chain
constexpr int numOutputs = 2;
constexpr int signalBlocks = 64; // a second or so of varied input, cycled
constexpr int signalLength = signalBlocks * blockLength;
constexpr float gainValue = 0.7f; // keeps the detector in gain reduction

// The engine as the benchmarks run it.
inline void prepare (VTA::KQ3TarnixDsp& dsp, double rate)
{
    dsp.prepare (rate, blockLength, numInputs, numOutputs);
    dsp.setParameter (VTA::KQ3TarnixDsp::gainSlot, gainValue);
}

struct TwoTone
{
    // Sample k of channel c at the given rate.
    static double at (int c, long k, double rate)
    {
        const double twoPi = 6.283185307179586;
        const double t = static_cast<double> (k) / rate;
        const double level = 1.5 + std::sin (twoPi * 3.0 * t);
        return level * (std::sin (twoPi * (220.0 + 110.0 * c) * t) + 0.3 * std::sin (twoPi * 3100.0 * t));
    }

    static std::vector<double> channel (int c, double rate)
    {
        std::vector<double> x (signalLength);
        for (int k = 0; k < signalLength; ++k)
            x[static_cast<size_t> (k)] = at (c, k, rate);
        return x;
    }
};

struct Noise
{
    static constexpr double peak = 0.5011872336272722; // -6 dBFS

    // Uniform in [-peak, peak), a sequence of its own per channel.
    static std::vector<double> channel (int c, double)
    {
        uint64_t state = 0x9e3779b97f4a7c15u * static_cast<uint64_t> (c + 1);
        std::vector<double> x (signalLength);
        for (double& value : x)
        {
            state = state * 6364136223846793005u + 1442695040888963407u;
            value = (static_cast<double> (state >> 11) * 0x1.0p-53 * 2.0 - 1.0) * peak;
        }
        return x;
    }
};

// Cost per host sample and the realtime factor (seconds of audio per second of work).
inline void report (benchmark::State& state, double hostRate)
{
    const double samples = static_cast<double> (state.iterations()) * blockLength;
    state.counters["per sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / hostRate, benchmark::Counter::kIsRate);
}
}
