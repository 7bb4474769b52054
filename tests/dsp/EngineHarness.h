// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/KQ3TarnixDspInternals.h"

#include <cmath>
#include <functional>
#include <vector>

// Drives an engine the way the processor does: one channel array, processed in place,
// main channels first, then the side-chain channels.
namespace EngineHarness
{
using Channels = std::vector<std::vector<double>>;
using BlockSizes = std::function<int (int callIndex)>;

inline BlockSizes fixedBlocks (int size)
{
    return [size] (int) { return size; };
}

inline Channels silence (int numChannels, int length)
{
    return Channels (static_cast<size_t> (numChannels), std::vector<double> (static_cast<size_t> (length), 0.0));
}

inline std::vector<double> sine (int length, double amplitude, double frequency, double rate)
{
    std::vector<double> s (static_cast<size_t> (length));
    for (int k = 0; k < length; ++k)
        s[static_cast<size_t> (k)] = amplitude * std::sin (6.283185307179586 * frequency * k / rate);
    return s;
}

// Deterministic noise in -amplitude..amplitude, exactly representable as float.
inline std::vector<double> noise (int length, double amplitude, unsigned seed)
{
    std::vector<double> s (static_cast<size_t> (length));
    unsigned state = seed * 2654435761u + 1u;
    for (auto& x : s)
    {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float> (amplitude * ((state >> 8) / 8388608.0 - 1.0));
    }
    return s;
}

// Processes `input` (all input channels) in blocks and returns the first numOutputs
// channels of the buffer afterwards.
template <typename Sample>
Channels run (VTA::KQ3TarnixDsp& dsp, const Channels& input, int numOutputs,
              const BlockSizes& blocks = fixedBlocks (512), bool bypassed = false)
{
    std::vector<std::vector<Sample>> buffer;
    for (const auto& ch : input)
        buffer.emplace_back (ch.begin(), ch.end());

    const int length = input.empty() ? 0 : static_cast<int> (input[0].size());
    std::vector<Sample*> pointers (buffer.size());
    for (int start = 0, call = 0; start < length; ++call)
    {
        int n = blocks (call);
        if (n > length - start)
            n = length - start;
        for (size_t c = 0; c < buffer.size(); ++c)
            pointers[c] = buffer[c].data() + start;
        if (bypassed)
            dsp.processBypassed (n, pointers.data(), pointers.data());
        else
            dsp.process (n, pointers.data(), pointers.data());
        start += n;
    }

    Channels out;
    for (int c = 0; c < numOutputs; ++c)
        out.emplace_back (buffer[static_cast<size_t> (c)].begin(), buffer[static_cast<size_t> (c)].end());
    return out;
}

// Sets parameters and makes them take effect at once: a prepare with the same
// configuration keeps every received value and jumps the smoothing to its targets.
inline void settle (VTA::KQ3TarnixDsp& dsp)
{
    dsp.prepare (internals (dsp).sampleRate,
                 internals (dsp).blockSize,
                 internals (dsp).numInputChannels,
                 internals (dsp).numOutputChannels);
}

inline double peak (const std::vector<double>& s, size_t from = 0)
{
    double m = 0.0;
    for (size_t k = from; k < s.size(); ++k)
        m = std::fmax (m, std::fabs (s[k]));
    return m;
}
}
