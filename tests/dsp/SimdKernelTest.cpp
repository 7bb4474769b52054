// SPDX-License-Identifier: GPL-3.0-or-later
// Each filter kernel on every path this processor has, against a plain scalar loop over the
// sums the kernels document, at every count from 1 to a whole run, for each oversampling
// factor. The baseline and AVX2 paths do the same operations in the same order and must give
// the same bits. The FMA path rounds each multiply-add once and adds the down-sampling's
// products in another order, and the up-sampling adds the two inputs of a symmetric tap pair
// before the multiply, so those may differ from the plain loop by the rounding of a sum: at
// most 2 n eps times the sum of the terms' magnitudes for n terms.

#include "dsp/FilterDesign.h"
#include "dsp/KQ3TarnixDsp.h"
#include "dsp/SimdKernels.h"
#include "dsp/SimdPath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VTA;

namespace
{
constexpr int maxRun = SimdKernels::maxRun;
constexpr int hostOrder = FilterDesign::hostOrder;
constexpr int tapsPerPhase = FilterDesign::tapsPerPhase;
constexpr int downHistory = SimdKernels::downHistory;

// Deterministic values in -scale..scale, with magnitudes that vary over a few decades.
std::vector<double> values (size_t length, double scale, unsigned seed)
{
    std::vector<double> v (length);
    unsigned state = seed * 2654435761u + 1u;
    for (double& x : v)
    {
        state = state * 1664525u + 1013904223u;
        const double uniform = (state >> 8) / 8388608.0 - 1.0;
        x = scale * uniform * uniform * uniform;
    }
    return v;
}

struct Sum
{
    double value = 0.0;
    double magnitude = 0.0; // of the terms, for the bound of the fused path

    void add (double term)
    {
        value += term;
        magnitude += std::fabs (term);
    }
};

struct KernelCase
{
    SimdPath path;
    int oversampling;
};

std::string caseName (const ::testing::TestParamInfo<KernelCase>& info)
{
    return std::string (VTA::nameOf (info.param.path)) + "Times" + std::to_string (info.param.oversampling);
}

// Bitwise, or within the rounding of a sum of `terms` terms on the fused path.
void expectAgrees (SimdPath path, double got, const Sum& expected, int terms, int count, int k)
{
    if (SimdKernels::kernelSet (path).fusedMultiplyAdd)
    {
        EXPECT_NEAR (got, expected.value, 2.0 * terms * DBL_EPSILON * expected.magnitude)
            << "count " << count << " sample " << k;
    }
    else
    {
        EXPECT_EQ (got, expected.value) << "count " << count << " sample " << k;
    }
}

class SimdKernelAgainstScalar : public ::testing::TestWithParam<KernelCase>
{
protected:
    void SetUp() override
    {
        if (! isSupported (GetParam().path))
            GTEST_SKIP() << "this processor lacks the path";
        FilterDesign::design (GetParam().oversampling, up, down);
    }

    double up[FilterDesign::maxOversampling * tapsPerPhase] = {};
    double down[FilterDesign::maxDownsamplingTaps] = {};
};

class SimdPerPath : public ::testing::TestWithParam<SimdPath>
{
protected:
    void SetUp() override
    {
        if (! isSupported (GetParam()))
            GTEST_SKIP() << "this processor lacks the path";
    }
};
}

namespace
{
struct Upsampled
{
    std::vector<double> phases[FilterDesign::maxOversampling];

    Upsampled (SimdPath path, int os, const double* up, const std::vector<double>& x, int count)
    {
        double* out[FilterDesign::maxOversampling] = {};
        for (int p = 0; p < FilterDesign::maxOversampling; ++p)
        {
            phases[p].assign (maxRun, 0.0);
            out[p] = phases[p].data();
        }
        SimdKernels::upsample (path, os, up, x.data(), out, count);
    }
};
}

TEST_P (SimdKernelAgainstScalar, Upsampling)
{
    const int os = GetParam().oversampling;
    const bool fused = SimdKernels::kernelSet (GetParam().path).fusedMultiplyAdd;
    // The filter's history before the run, then the run's own inputs.
    const std::vector<double> x = values (hostOrder + maxRun, 4.0, 1);
    for (int count = 1; count <= maxRun; ++count)
    {
        const Upsampled got (GetParam().path, os, up, x, count);
        const Upsampled baseline (SimdPath::baseline, os, up, x, count);
        for (int p = 0; p < os; ++p)
            for (int k = 0; k < count; ++k)
            {
                Sum sum;
                for (int t = 0; t <= hostOrder; ++t)
                    sum.add (up[p * tapsPerPhase + t] * x[static_cast<size_t> (hostOrder + k - t)]);
                const double value = got.phases[p][static_cast<size_t> (k)];
                EXPECT_NEAR (value, sum.value, 2.0 * tapsPerPhase * DBL_EPSILON * sum.magnitude)
                    << "phase " << p << " count " << count << " sample " << k;
                if (! fused)
                {
                    EXPECT_EQ (value, baseline.phases[p][static_cast<size_t> (k)])
                        << "phase " << p << " count " << count << " sample " << k;
                }
            }
    }
}

TEST (FilterDesign, TapsAreExactlySymmetricAtEveryFactor)
{
    // The up-sampler pairs mirrored taps; that gives the same filter only if they are equal.
    for (int os : { 1, 2, 4 })
    {
        double up[FilterDesign::maxOversampling * tapsPerPhase] = {};
        double down[FilterDesign::maxDownsamplingTaps] = {};
        FilterDesign::design (os, up, down);
        const int order = FilterDesign::filterOrder (os);
        for (int n = 0; n <= order; ++n)
        {
            EXPECT_EQ (down[n], down[order - n]) << os << "x, tap " << n;
            // Tap n of the whole filter is tap n / F of branch n % F.
            EXPECT_EQ (up[(n % os) * tapsPerPhase + n / os], up[((order - n) % os) * tapsPerPhase + (order - n) / os])
                << os << "x, tap " << n;
        }
    }
}

TEST_P (SimdKernelAgainstScalar, Downsampling)
{
    const int os = GetParam().oversampling;
    const int taps = FilterDesign::downsamplingTaps (os);
    const double divisor = KQ3TarnixDsp::wetPathScale;
    // One oversampled sequence, value m being phase m % os of host sample m / os counted from
    // downHistory host samples before the run, spread over the kernel's per-phase rows.
    const std::vector<double> sequence = values (static_cast<size_t> (os * (downHistory + maxRun)), 3.0, 2);
    std::vector<double> rows[FilterDesign::maxOversampling];
    const double* wet[FilterDesign::maxOversampling] = {};
    for (int p = 0; p < FilterDesign::maxOversampling; ++p)
    {
        rows[p].assign (downHistory + maxRun, 0.0);
        for (int i = 0; i < downHistory + maxRun && p < os; ++i)
            rows[p][static_cast<size_t> (i)] = sequence[static_cast<size_t> (os * i + p)];
        wet[p] = rows[p].data();
    }

    for (int count = 1; count <= maxRun; ++count)
    {
        std::vector<double> z (maxRun, 0.0);
        SimdKernels::downsample (GetParam().path, os, down, wet, divisor, z.data(), count);

        for (int k = 0; k < count; ++k)
        {
            // Host sample k begins at sequence entry os (downHistory + k); tap j >= 1 reads the
            // value pushed j pushes before it, tap 0 the oldest the history holds.
            const int begin = os * (downHistory + k);
            Sum sum;
            for (int j = 0; j < taps; ++j)
                sum.add (down[j] * sequence[static_cast<size_t> (begin - (j == 0 ? taps : j))]);
            Sum scaled;
            scaled.value = sum.value / divisor;
            scaled.magnitude = sum.magnitude / divisor;
            expectAgrees (GetParam().path, z[static_cast<size_t> (k)], scaled, taps + 1, count, k);
        }
    }
}

TEST_P (SimdPerPath, OutputCurve)
{
    // Any power series and range will do; inputs reach beyond both ends of the range.
    const double c[6] = { -0.25, 0.997, -2.5e-05, -0.0014, 1.1e-06, -2.3e-07 };
    const double lower = -14.7, upper = 14.9;
    const std::vector<double> x = values (maxRun, 30.0, 3);
    for (int count = 1; count <= maxRun; ++count)
    {
        std::vector<double> y = x;
        SimdKernels::outputCurve (GetParam(), c, lower, upper, y.data(), count);

        for (int k = 0; k < count; ++k)
        {
            const double in = x[static_cast<size_t> (k)];
            const double v = in > upper ? upper : (in < lower ? lower : in);
            double power = 1.0;
            Sum sum;
            for (int i = 0; i <= 5; ++i)
            {
                sum.add (c[i] * power);
                power *= v;
            }
            expectAgrees (GetParam(), y[static_cast<size_t> (k)], sum, 6, count, k);
        }
        for (size_t k = static_cast<size_t> (count); k < y.size() && count % SimdKernels::widestStep == 0; ++k)
            ASSERT_EQ (y[k], x[k]) << "beyond the last step, count " << count;
    }
}

namespace
{
// What reading gives: non-finite values as 0, doubles beyond the float range at its ends.
template <typename Sample>
double expectedReading (Sample x)
{
    const double d = static_cast<double> (x);
    if (! std::isfinite (d))
        return 0.0;
    return d > FLT_MAX ? FLT_MAX : (d < -FLT_MAX ? -FLT_MAX : d);
}

template <typename Sample>
void expectReadingOnPath (SimdPath path)
{
    const Sample special[] = { std::numeric_limits<Sample>::quiet_NaN(),
                               std::numeric_limits<Sample>::infinity(),
                               -std::numeric_limits<Sample>::infinity(),
                               static_cast<Sample> (-0.0),
                               std::numeric_limits<Sample>::denorm_min(),
                               std::numeric_limits<Sample>::max(),
                               -std::numeric_limits<Sample>::max(),
                               static_cast<Sample> (FLT_MAX),
                               static_cast<Sample> (0.75) };
    std::vector<Sample> x (maxRun);
    const std::vector<double> v = values (maxRun, 2.0, 4);
    for (int k = 0; k < maxRun; ++k)
        x[static_cast<size_t> (k)] =
            k % 3 == 0 ? special[(k / 3) % 9] : static_cast<Sample> (v[static_cast<size_t> (k)]);

    const double scale = KQ3TarnixDsp::wetPathScale;
    for (int count = 1; count <= maxRun; ++count)
    {
        // One past count on each side shows what is left alone.
        std::vector<double> dry (maxRun + 1, 7.0), scaled (maxRun + 1, 7.0), scaledOnly (maxRun + 1, 7.0);
        SimdKernels::readInput (path, x.data(), dry.data(), scaled.data(), scale, count);
        SimdKernels::readInput (path, x.data(), nullptr, scaledOnly.data(), scale, count);
        for (int k = 0; k < count; ++k)
        {
            const double expected = expectedReading (x[static_cast<size_t> (k)]);
            const size_t i = static_cast<size_t> (k);
            ASSERT_EQ (std::signbit (dry[i]), std::signbit (expected)) << "count " << count << " sample " << k;
            ASSERT_EQ (dry[i], expected) << "count " << count << " sample " << k;
            ASSERT_EQ (scaled[i], expected * scale) << "count " << count << " sample " << k;
            ASSERT_EQ (scaledOnly[i], expected * scale) << "count " << count << " sample " << k;
        }
        ASSERT_EQ (dry[static_cast<size_t> (count)], 7.0) << "count " << count;
        ASSERT_EQ (scaled[static_cast<size_t> (count)], 7.0) << "count " << count;
    }
}
}

TEST_P (SimdPerPath, InputReading)
{
    expectReadingOnPath<float> (GetParam());
    expectReadingOnPath<double> (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Paths, SimdKernelAgainstScalar,
                          ::testing::Values (KernelCase { SimdPath::baseline, 1 }, KernelCase { SimdPath::baseline, 2 },
                                             KernelCase { SimdPath::baseline, 4 }, KernelCase { SimdPath::avx2, 1 },
                                             KernelCase { SimdPath::avx2, 2 }, KernelCase { SimdPath::avx2, 4 },
                                             KernelCase { SimdPath::avx2Fma, 1 }, KernelCase { SimdPath::avx2Fma, 2 },
                                             KernelCase { SimdPath::avx2Fma, 4 }),
                          caseName);

INSTANTIATE_TEST_SUITE_P (Paths, SimdPerPath, ::testing::ValuesIn (allSimdPaths),
                          [] (const ::testing::TestParamInfo<SimdPath>& pathInfo) {
                              return std::string (VTA::nameOf (pathInfo.param));
                          });
