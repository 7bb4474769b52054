// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's output against stored tables of an earlier, checked engine: any change to
// an equation, a constant or the order of the stages shows here, while a faster way to
// compute the same thing passes (double within 1e-12, float within 2 units in the last
// place). The tables are written by golden/GenerateGoldenTables.cpp.

#include "GoldenTables.h"
#include "ProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using namespace GoldenFixtures;
using GoldenTables::ChannelRecord;

namespace
{
constexpr double doubleTolerance = 1e-12;
constexpr int floatUlps = 2;
constexpr int reportedMismatches = 5;

// 2 units in the last place of the stored float; near 0, where that is finer than the
// double result the float is rounded from may move, the double tolerance (the taps that
// sin gives at whole multiples of pi differ between maths libraries by about 1e-19).
double floatTolerance (double golden)
{
    const float g = std::fabs (static_cast<float> (golden));
    const double ulps = floatUlps * static_cast<double> (std::nextafter (g, FLT_MAX) - g);
    return ulps > doubleTolerance ? ulps : doubleTolerance;
}

// The Power crossfade adds the dry value back, out = (e - dry) power + dry, so the output
// resolves nothing finer than the dry value's unit in the last place. Where the input is far
// louder than music (ControlFloor drives it at 3e4, where that unit is 3.6e-12), a rounding
// anywhere before the crossfade may move the output by it: there the tolerance is two units.
double doubleToleranceWithDry (double dry)
{
    const double d = std::fabs (dry);
    const double ulps = 2.0 * (std::nextafter (d, DBL_MAX) - d);
    return ulps > doubleTolerance ? ulps : doubleTolerance;
}

// Compares one channel and reports the first few differing samples only; input is the
// channel's input, which the dry path delays.
void expectChannel (const ChannelRecord& g, const Result& r, const std::vector<double>& input)
{
    const auto& out = r.outputs[static_cast<size_t> (g.channel)];
    constexpr int dryDelay = VTA::KQ3TarnixDsp::dryDelayLength;
    int mismatches = 0;
    for (int i = 0; i < numPinned; ++i)
    {
        const int k = pinnedSample (i, static_cast<int> (out.size()));
        const double got = out[static_cast<size_t> (k)];
        const double dry = k >= dryDelay ? input[static_cast<size_t> (k - dryDelay)] : 0.0;
        const double tolerance = g.singlePrecision ? floatTolerance (g.pinned[i]) : doubleToleranceWithDry (dry);
        if (! (std::fabs (got - g.pinned[i]) <= tolerance) && mismatches++ < reportedMismatches)
            ADD_FAILURE() << "sample " << k << ": " << got << ", stored " << g.pinned[i];
    }
    EXPECT_EQ (mismatches, 0) << "differing pinned samples";

    // Per-sample bounds carried over to the means over the run.
    const double sampleBound = g.singlePrecision ? floatUlps * FLT_EPSILON * g.peak : doubleTolerance;
    const Summary s = summarise (out);
    EXPECT_NEAR (s.mean, g.mean, sampleBound);
    EXPECT_NEAR (s.meanAbs, g.meanAbs, sampleBound);
    EXPECT_NEAR (s.weightedMean, g.weightedMean, sampleBound);
    EXPECT_NEAR (s.meanSquare, g.meanSquare, 2.0 * g.peak * sampleBound + sampleBound * sampleBound);
    EXPECT_NEAR (s.peak, g.peak, sampleBound);

    // The states run in double in both precisions; the meters are rounded to float.
    EXPECT_NEAR (r.releaseState[g.channel], g.releaseState, doubleTolerance);
    EXPECT_NEAR (r.controlState[g.channel], g.controlState, doubleTolerance);
    EXPECT_NEAR (r.gainState[g.channel], g.gainState, doubleTolerance);
    for (int id = 0; id < 2; ++id)
        EXPECT_NEAR (r.meters[id], g.meters[id], 2.0 * FLT_EPSILON) << "meter " << id;
}
}

TEST (GoldenFilters, PinnedTapsAtEveryRate)
{
    ASSERT_EQ (GoldenTables::numFilterTaps, static_cast<int> (allRates().size()));
    for (int i = 0; i < GoldenTables::numFilterTaps; ++i)
    {
        const auto& g = GoldenTables::filterTaps[i];
        VTA::KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (g.rate, blockLength, 4, 2);
        for (int t = 0; t < numPinnedTaps; ++t)
        {
            EXPECT_NEAR (internals (dsp).upsamplingFir[pinnedUpTaps[t]], g.up[t], doubleTolerance)
                << g.rate << " Hz, up tap " << pinnedUpTaps[t];
            EXPECT_NEAR (internals (dsp).downsamplingFir[pinnedDownTaps[t]], g.down[t], doubleTolerance)
                << g.rate << " Hz, down tap " << pinnedDownTaps[t];
        }
    }
}

// Every instruction-set path this processor can run must reproduce the tables.
class GoldenOutput : public ::testing::TestWithParam<VTA::SimdPath>
{};

TEST_P (GoldenOutput, EveryFixtureAtEveryRateInBothPrecisions)
{
    const VTA::SimdPath path = GetParam();
    // Skipped only where the processor itself says it cannot run the path; a path it can run
    // that the dispatcher does not take fails (see also SimdPathTest.cpp).
    if (! ProcessorFeatures::canRun (path, ProcessorFeatures::fromCpuid()))
        GTEST_SKIP() << "this processor cannot run the " << VTA::nameOf (path) << " path";
    ASSERT_TRUE (VTA::isSupported (path))
        << "the processor can run the " << VTA::nameOf (path) << " path, but the dispatcher does not take it";

    // Every fixture, rate and precision has its records: a fixture added without running
    // the generator fails here rather than passing untested.
    ASSERT_EQ (GoldenTables::numChannels, [] {
        int n = 0;
        for (const Fixture& f : fixtures())
            n += 2 * static_cast<int> (f.runRates->size()) * f.numOutputs;
        return n;
    }());

    for (int i = 0; i < GoldenTables::numChannels; ++i)
    {
        const ChannelRecord& g = GoldenTables::channels[i];
        if (g.channel != 0)
            continue; // one run gives all channels of a fixture
        const Fixture* f = findFixture (g.fixture, g.rate);
        ASSERT_NE (f, nullptr) << g.fixture;
        SCOPED_TRACE (std::string (g.fixture) + " at " + std::to_string (g.rate) + " Hz, "
                      + (g.singlePrecision ? "float" : "double"));

        const auto select = [path] (VTA::KQ3TarnixDsp& dsp) { internals (dsp).simdPath = path; };
        const Result r = g.singlePrecision ? run<float> (*f, g.rate, select) : run<double> (*f, g.rate, select);
        const Channels input = makeInput (*f, g.rate);
        for (int c = 0; c < f->numOutputs; ++c)
        {
            SCOPED_TRACE ("channel " + std::to_string (c));
            expectChannel (GoldenTables::channels[i + c], r, input[static_cast<size_t> (c)]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, GoldenOutput, ::testing::ValuesIn (VTA::allSimdPaths),
                          [] (const auto& caseInfo) { return std::string (VTA::nameOf (caseInfo.param)); });
