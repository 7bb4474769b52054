// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher's choice of instruction-set paths against the processor's features read
// independently, and each path against the kernels it actually runs: a path that is
// detected wrongly, or wired to another path's kernels, would otherwise only narrow what the
// golden tests cover.

#include "GoldenFixtures.h"
#include "ProcessorFeatures.h"

#include "dsp/SimdKernels.h"

#include <gtest/gtest.h>

#include <cstring>

using ProcessorFeatures::canRun;

namespace
{
void expectDetectionAgrees (const ProcessorFeatures::Features& features)
{
    for (VTA::SimdPath path : VTA::allSimdPaths)
        EXPECT_EQ (VTA::isSupported (path), canRun (path, features)) << VTA::nameOf (path);
}
}

TEST (SimdPathDetection, AgreesWithTheProcessorsIdentification)
{
    expectDetectionAgrees (ProcessorFeatures::fromCpuid());
}

TEST (SimdPathDetection, AgreesWithTheSystemsListOfFlags)
{
#if defined(__linux__)
    ProcessorFeatures::Features features;
    ASSERT_TRUE (ProcessorFeatures::fromProcCpuinfo (features)) << "no flags in /proc/cpuinfo";
    expectDetectionAgrees (features);
#else
    GTEST_SKIP() << "only Linux lists the flags in /proc/cpuinfo";
#endif
}

TEST (SimdPathDetection, TheEngineTakesTheFastestPathThatRuns)
{
    const auto features = ProcessorFeatures::fromCpuid();
    VTA::SimdPath fastest = VTA::SimdPath::baseline;
    for (VTA::SimdPath path : VTA::allSimdPaths)
        if (canRun (path, features))
            fastest = path;
    EXPECT_EQ (VTA::nameOf (VTA::fastestSimdPath()), std::string (VTA::nameOf (fastest)));
    VTA::KQ3TarnixDsp dsp (nullptr);
    EXPECT_EQ (internals (dsp).simdPath, fastest);
}

TEST (SimdKernelSets, EachPathRunsItsOwnKernels)
{
    struct Expected
    {
        VTA::SimdPath path;
        int lanes;
        bool fusedMultiplyAdd;
    };
    const Expected table[] = {
        { VTA::SimdPath::baseline, 2, false },
        { VTA::SimdPath::avx2, 4, false },
        { VTA::SimdPath::avx2Fma, 4, true },
    };
    const auto features = ProcessorFeatures::fromCpuid();
    for (const Expected& e : table)
        if (canRun (e.path, features))
        {
            const VTA::SimdKernels::KernelSet set = VTA::SimdKernels::kernelSet (e.path);
            EXPECT_EQ (set.lanes, e.lanes) << VTA::nameOf (e.path);
            EXPECT_EQ (set.fusedMultiplyAdd, e.fusedMultiplyAdd) << VTA::nameOf (e.path);
        }
}

// The fused path rounds each multiply-add of the filters once, so somewhere in a fixture its
// output differs in the last bits from the AVX2 path's, which rounds twice.
TEST (SimdKernelSets, TheFusedPathsOutputDiffersFromTheAvx2PathsInTheLastBits)
{
    if (! canRun (VTA::SimdPath::avx2Fma, ProcessorFeatures::fromCpuid()))
        GTEST_SKIP() << "this processor cannot run the avx2Fma path";

    const GoldenFixtures::Fixture* fixture = GoldenFixtures::findFixture ("Step", 44100.0);
    ASSERT_NE (fixture, nullptr);
    const auto on = [fixture] (VTA::SimdPath path) {
        return GoldenFixtures::run<double> (*fixture,
                                            44100.0,
                                            [path] (VTA::KQ3TarnixDsp& dsp) { internals (dsp).simdPath = path; })
            .outputs;
    };
    const auto fused = on (VTA::SimdPath::avx2Fma);
    const auto rounded = on (VTA::SimdPath::avx2);
    int differing = 0;
    for (size_t c = 0; c < fused.size(); ++c)
        for (size_t k = 0; k < fused[c].size(); ++k)
            differing += std::memcmp (&fused[c][k], &rounded[c][k], sizeof (double)) != 0 ? 1 : 0;
    EXPECT_GT (differing, 0);
}
