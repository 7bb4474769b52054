// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Short fixed signals and settings whose engine output is pinned in GoldenTables.inc. The
// generator (golden/GenerateGoldenTables.cpp) and the test both run them through here, so
// the two cannot drift apart; only the stored numbers come from an earlier engine.

#include "EngineHarness.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace GoldenFixtures
{
using EngineHarness::Channels;

const std::vector<double> rates = { 44100.0, 96000.0, 192000.0 }; // 4x, 2x and 1x
// Around the turns of the oversampling factor (4x below 50 kHz, 1x from 100 kHz).
const std::vector<double> turnRates = { 48000.0, 50000.0, 88200.0, 100000.0, 176400.0 };
constexpr int length = 4096; // host samples per fixture unless it says otherwise
constexpr int blockLength = 256;
constexpr int maxOutputs = 2;

// Samples pinned one by one: the start, around the latency, then spread over the run.
constexpr int pinnedSamples[] = { 0,   1,   31,  32,  33,   34,   35,   36,   40,   48,   64,   96,   128,  200,
                                  300, 450, 600, 800, 1000, 1300, 1600, 2000, 2400, 2800, 3200, 3600, 4000, 4095 };
constexpr int numPinned = static_cast<int> (sizeof (pinnedSamples) / sizeof (pinnedSamples[0]));

// The pinned sample i of a run of `samples`: the early ones as they are, the later ones
// spread over the run in the same proportions as over 4096 samples.
inline int pinnedSample (int i, int samples)
{
    const int p = pinnedSamples[i];
    return p < 200 ? p : static_cast<int> (static_cast<long long> (p) * (samples - 1) / (length - 1));
}

// Filter taps pinned per rate (the up-sampling index is phase * 33 + tap).
constexpr int pinnedUpTaps[] = { 0, 5, 16, 17, 32, 33, 49, 66, 82, 99, 115, 131 };
constexpr int pinnedDownTaps[] = { 0, 1, 7, 16, 31, 32, 33, 47, 64, 65, 100, 128 };
constexpr int numPinnedTaps = 12;

struct Setting
{
    int slot;
    float value;
};

enum class Signal
{
    impulse, // one click per main channel
    step, // the main channels jump to a steady level
    burst, // a loud tone that starts at once and decays
    sideNoise, // a quiet tone on the main channels, loud noise on the side-chain
    music, // two tones with a slow level swing
    crushing // far too loud on channel 0 (the control state sits on its floor), then quiet
};

// A setting sent once the given fraction of the run has been processed.
struct Change
{
    double at;
    int slot;
    float value;
};

struct Fixture
{
    const char* name;
    Signal signal;
    int numInputs;
    int numOutputs;
    std::vector<Setting> settings; // sent after the prepare, so they glide in
    std::vector<Change> changes; // sent during the run, the block that spans one cut there
    std::vector<int> blocks = {}; // block sizes in turn; none: all of blockLength
    int samples = length;
    double seconds = 0.0; // when above 0, the run's length instead of `samples`
    double loudPassage = 0.0; // seconds of a loud signal processed before the run, not recorded
    const std::vector<double>* runRates = &rates;
};

inline int samplesAt (const Fixture& f, double rate)
{
    return f.seconds > 0.0 ? static_cast<int> (f.seconds * rate) : f.samples;
}

// Slots: 0 Power, 1 Limit, 2 Link, 3 Gain, 4 Ratio, 5 Attack, 6 Release, 7 Output, 8 Ext SC.
inline const std::vector<Fixture>& fixtures()
{
    static const std::vector<Fixture> all = {
        { "Impulse", Signal::impulse, 4, 2, { { 3, 0.75f } }, {} },
        { "Step", Signal::step, 4, 2, { { 3, 0.8f }, { 4, 0.6f } }, {} },
        { "LoudBurst", Signal::burst, 4, 2, { { 3, 0.7f }, { 6, 0.1f }, { 5, 0.3f } }, {} },
        { "SideChainNoiseLinkOff", Signal::sideNoise, 4, 2, { { 8, 1.0f }, { 2, 0.0f }, { 3, 0.9f } }, {} },
        { "ExtScOnHalfway", Signal::sideNoise, 4, 2, { { 2, 0.0f }, { 3, 0.9f } }, { { 0.5, 8, 1.0f } } },
        { "LimitOff", Signal::music, 4, 2, { { 1, 0.0f }, { 3, 0.9f }, { 4, 0.8f } }, {} },
        { "PowerGlide", Signal::music, 4, 2, { { 3, 0.8f } }, { { 0.5, 0, 0.0f } } },
        // Factory program settings: Punchy in mono, Smashed without a side-chain.
        { "PunchyMono",
          Signal::music,
          1,
          1,
          { { 3, 1.0f }, { 4, 0.58f }, { 5, 0.265f }, { 6, 0.09667f }, { 7, 0.201f } },
          {} },
        { "SmashedNoSideChain",
          Signal::burst,
          2,
          2,
          { { 3, 1.0f }, { 4, 1.0f }, { 5, 0.0f }, { 6, 0.0f }, { 7, 0.286f } },
          {} },
        // Limit sent on, then off at exactly the switch threshold (0.5 is off), then on again.
        { "LimitSwitched",
          Signal::music,
          4,
          2,
          { { 1, 1.0f }, { 3, 0.9f }, { 4, 0.8f } },
          { { 1.0 / 3.0, 1, 0.5f }, { 2.0 / 3.0, 1, 0.75f } } },
        // Blocks shorter and longer than every history and than one run of the kernels.
        { "MixedBlocks",
          Signal::sideNoise,
          4,
          2,
          { { 2, 0.0f }, { 3, 0.9f } },
          { { 0.5, 8, 1.0f } },
          { 1, 7, 31, 100, 513, 4096, 32, 33, 128, 129 },
          2 * 5070 },
        // Every smoothed value settles (none glides to 0, which takes much longer), then one
        // moves again.
        { "SettledThenMoved",
          Signal::music,
          4,
          2,
          { { 3, 0.85f }, { 4, 0.7f }, { 5, 0.4f }, { 7, 0.3f } },
          { { 0.9, 3, 0.6f } },
          {},
          0,
          1.9 },
        { "AfterLoudPassage",
          Signal::sideNoise,
          4,
          2,
          { { 3, 0.9f }, { 4, 0.9f }, { 6, 0.7f } },
          {},
          {},
          length,
          0.0,
          0.1 },
        // The detector's exponential overflows on channel 0; Link off keeps channel 1 apart.
        { "ControlFloor",
          Signal::crushing,
          2,
          2,
          { { 2, 0.0f }, { 3, 1.0f }, { 4, 1.0f }, { 5, 0.0f }, { 6, 0.0f } },
          {} },
        { "TurnRates",
          Signal::music,
          4,
          2,
          { { 3, 0.85f }, { 4, 0.7f } },
          { { 0.5, 8, 1.0f } },
          {},
          length,
          0.0,
          0.0,
          &turnRates },
    };
    return all;
}

inline Channels makeInput (const Fixture& f, double rate)
{
    using namespace EngineHarness;
    const int samples = samplesAt (f, rate);
    Channels in = silence (f.numInputs, samples);
    const double twoPi = 6.283185307179586;
    for (int c = 0; c < f.numInputs; ++c)
    {
        auto& x = in[static_cast<size_t> (c)];
        const bool side = c >= f.numOutputs;
        for (int k = 0; k < samples; ++k)
        {
            const double t = k / rate;
            double v = 0.0;
            switch (f.signal)
            {
                case Signal::impulse: v = (! side && k == 10 + 37 * c) ? (c == 0 ? 0.9 : -0.6) : 0.0; break;
                case Signal::step: v = (! side && k >= 64) ? (c == 0 ? 0.8 : 0.45) : 0.0; break;
                case Signal::burst:
                    v = side ? 0.0 : 3.0 * std::exp (-t / 0.008) * std::sin (twoPi * (900.0 + 250.0 * c) * t);
                    break;
                case Signal::sideNoise: v = side ? 0.0 : 0.2 * std::sin (twoPi * (500.0 + 120.0 * c) * t); break;
                case Signal::music:
                    v = (1.2 + std::sin (twoPi * 15.0 * t))
                        * (std::sin (twoPi * (220.0 + 110.0 * c) * t) + 0.3 * std::sin (twoPi * 3100.0 * t));
                    break;
                case Signal::crushing:
                    v = (k < samples / 2 ? (c == 0 ? 3.0e4 : 30.0) : 0.1) * std::sin (twoPi * (440.0 + 110.0 * c) * t);
                    break;
            }
            x[static_cast<size_t> (k)] = v;
        }
    }
    if (f.signal == Signal::sideNoise)
        for (int c = f.numOutputs; c < f.numInputs; ++c)
            in[static_cast<size_t> (c)] =
                noise (samples, c == f.numOutputs ? 2.5 : 0.8, 17u + static_cast<unsigned> (c));
    return in;
}

// Whole-output summary: means, so that the tolerance of one sample holds for them too.
struct Summary
{
    double mean = 0.0;
    double meanAbs = 0.0;
    double meanSquare = 0.0;
    double weightedMean = 0.0; // each sample weighted by a fixed pseudo-random +-1
    double peak = 0.0;
};

inline Summary summarise (const std::vector<double>& s)
{
    Summary r;
    unsigned state = 12345u;
    for (double x : s)
    {
        state = state * 1664525u + 1013904223u;
        const double w = (state >> 31) != 0 ? 1.0 : -1.0;
        r.mean += x;
        r.meanAbs += std::fabs (x);
        r.meanSquare += x * x;
        r.weightedMean += w * x;
        r.peak = std::fmax (r.peak, std::fabs (x));
    }
    const double n = static_cast<double> (s.size());
    r.mean /= n;
    r.meanAbs /= n;
    r.meanSquare /= n;
    r.weightedMean /= n;
    return r;
}

struct Result
{
    Channels outputs;
    double releaseState[maxOutputs] = {};
    double controlState[maxOutputs] = {};
    double gainState[maxOutputs] = {};
    double meters[2] = {};
};

// A loud tone on every channel, main and side-chain alike.
inline Channels makeLoudPassage (const Fixture& f, double rate)
{
    Channels in;
    for (int c = 0; c < f.numInputs; ++c)
        in.push_back (EngineHarness::sine (static_cast<int> (f.loudPassage * rate), 5.0, 700.0 + 90.0 * c, rate));
    return in;
}

inline Channels slice (const Channels& in, int from, int to)
{
    Channels part;
    for (const auto& ch : in)
        part.emplace_back (ch.begin() + from, ch.begin() + to);
    return part;
}

// Runs a fixture on a fresh engine the way the processor does: prepare, then the settings
// before the first block (so they glide from the start values), then the blocks, each
// change sent between two of them.
template <typename Sample, typename Configure>
Result run (const Fixture& f, double rate, Configure&& configure)
{
    VTA::KQ3TarnixDsp dsp (nullptr);
    configure (dsp);
    dsp.prepare (rate, blockLength, f.numInputs, f.numOutputs);
    for (const Setting& s : f.settings)
        dsp.setParameter (s.slot, s.value);
    if (f.loudPassage > 0.0)
        EngineHarness::run<Sample> (dsp,
                                    makeLoudPassage (f, rate),
                                    f.numOutputs,
                                    EngineHarness::fixedBlocks (blockLength));

    const Channels input = makeInput (f, rate);
    const int samples = samplesAt (f, rate);
    int calls = 0;
    const EngineHarness::BlockSizes blocks = [&f, &calls] (int) {
        return f.blocks.empty() ? blockLength : f.blocks[static_cast<size_t> (calls++) % f.blocks.size()];
    };

    Result r;
    r.outputs.resize (static_cast<size_t> (f.numOutputs));
    int from = 0;
    for (size_t next = 0; from < samples;)
    {
        const int cut = next < f.changes.size() ? static_cast<int> (f.changes[next].at * samples) : samples;
        const Channels out = EngineHarness::run<Sample> (dsp, slice (input, from, cut), f.numOutputs, blocks);
        for (int c = 0; c < f.numOutputs; ++c)
            r.outputs[static_cast<size_t> (c)].insert (r.outputs[static_cast<size_t> (c)].end(),
                                                       out[static_cast<size_t> (c)].begin(),
                                                       out[static_cast<size_t> (c)].end());
        for (; next < f.changes.size() && static_cast<int> (f.changes[next].at * samples) == cut; ++next)
            dsp.setParameter (f.changes[next].slot, f.changes[next].value);
        from = cut;
    }
    for (int c = 0; c < f.numOutputs; ++c)
    {
        r.releaseState[c] = internals (dsp).releaseState[c];
        r.controlState[c] = internals (dsp).controlState[c];
        r.gainState[c] = internals (dsp).gainState[c];
    }
    r.meters[0] = dsp.getMeterValue (0);
    r.meters[1] = dsp.getMeterValue (1);
    return r;
}

// Every rate some fixture runs at, in the order of the tables.
inline std::vector<double> allRates()
{
    std::vector<double> all = rates;
    all.insert (all.end(), turnRates.begin(), turnRates.end());
    return all;
}

inline bool runsAt (const Fixture& f, double rate)
{
    for (double r : *f.runRates)
        if (r == rate)
            return true;
    return false;
}

inline const Fixture* findFixture (const std::string& name, double rate)
{
    for (const Fixture& f : fixtures())
        if (f.name == name && runsAt (f, rate))
            return &f;
    return nullptr;
}
}
