// SPDX-License-Identifier: GPL-3.0-or-later
// The detector chain's exp and softplus on every path, swept densely over their whole input
// range, against the standard library's functions in extended precision: within the stated
// bound where the kernels compute, and equal to the double functions where they hand over.

#include "dsp/ChainKernels.h"
#include "dsp/ChainStep.h"
#include "dsp/SimdPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using namespace VTA;
using ChainKernels::Kernel;

namespace
{
typedef long double Wide;

// Points from a to b, ends included, with the neighbours of both ends.
void sweep (std::vector<double>& x, double a, double b, int points)
{
    for (int i = 0; i <= points; ++i)
        x.push_back (a + (b - a) * i / points);
    for (const double end : { a, b })
    {
        x.push_back (std::nextafter (end, -DBL_MAX));
        x.push_back (std::nextafter (end, DBL_MAX));
    }
}

std::vector<double> evaluate (SimdPath path, Kernel kernel, std::vector<double> x)
{
    if (x.size() % 2 != 0)
        x.push_back (0.0);
    std::vector<double> y (x.size());
    ChainKernels::evaluate (path, kernel, x.data(), y.data(), static_cast<int> (x.size()));
    return y;
}

double relativeError (double got, Wide exact) { return static_cast<double> (std::fabs ((got - exact) / exact)); }

Wide exactSoftplus (Wide t) { return t > 0 ? t + std::log1p (std::exp (-t)) : std::log1p (std::exp (t)); }

// Two channels' smoothed values with gain, link and control scale over wide ranges.
ChainStep::Smoothed randomSmoothed (std::mt19937_64& random, double ratio)
{
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    const double gain = 20.0 * unit (random);
    const double link = 0.5 * (unit (random) + 1.0);
    const double controlScale = 30.0 * unit (random);
    return ChainStep::smoothedOf (2, ratio, gain, link, controlScale, 1.0, 0.5);
}

class ChainKernelPaths : public ::testing::TestWithParam<SimdPath>
{
protected:
    void SetUp() override
    {
        if (! isSupported (GetParam()))
            GTEST_SKIP() << "this processor lacks the path";
    }
};

// Where the kernel computes: the worst relative error of the dense sweep.
struct ComputedRange
{
    double from, to;
    int points;
};
}

TEST_P (ChainKernelPaths, ExpWithinItsBound)
{
    const ComputedRange ranges[] = {
        { -ChainKernels::expFastLimit, ChainKernels::expFastLimit, 4000000 },
        { -60.0, 40.0, 4000000 }, // where the gain exponent goes
        { -1.0, 1.0, 1000000 },
    };
    for (const auto& range : ranges)
    {
        std::vector<double> x;
        sweep (x, range.from, range.to, range.points);
        // Both neighbours of every step of the table, near 0 and at the ends.
        for (int k = -4096; k <= 4096; ++k)
            for (const double offset : { -1e-9, 0.0, 1e-9 })
                x.push_back (k * std::log (2.0) / ChainKernels::expTableSize + offset);
        const std::vector<double> y = evaluate (GetParam(), Kernel::exp, x);
        double worst = 0.0, worstAt = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            if (std::fabs (x[i]) > ChainKernels::expFastLimit)
                continue;
            const double e = relativeError (y[i], std::exp (static_cast<Wide> (x[i])));
            if (! (e <= worst))
                worst = e, worstAt = x[i];
        }
        EXPECT_LE (worst, ChainKernels::expRelativeError)
            << "at " << worstAt << " in [" << range.from << ", " << range.to << "]";
    }
}

TEST_P (ChainKernelPaths, ExpGivesTheLibrarysValueBeyondItsRange)
{
    std::vector<double> x;
    sweep (x, ChainKernels::expFastLimit, 710.0, 100000);
    sweep (x, 709.782712893384 - 1e-9, 709.782712893384 + 1e-9, 1000); // overflow
    sweep (x, -750.0, -ChainKernels::expFastLimit, 100000); // subnormal and zero results
    sweep (x, -745.1332191019412 - 1e-9, -745.1332191019412 + 1e-9, 1000);
    for (const double far : { 1e3, 1e300, DBL_MAX, -1e3, -1e300, -DBL_MAX })
        x.push_back (far);
    const std::vector<double> y = evaluate (GetParam(), Kernel::exp, x);
    int differing = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs (x[i]) > ChainKernels::expFastLimit && ! (y[i] == std::exp (x[i])) && differing++ < 5)
            ADD_FAILURE() << "exp (" << x[i] << "): " << y[i] << ", library " << std::exp (x[i]);
    EXPECT_EQ (differing, 0);
}

TEST_P (ChainKernelPaths, GainCellKeepsTheExpBoundOfItsOwnExponent)
{
    // The chain sums the exp's shifted argument from the control states rather than from the
    // exponent; that must not cost the exp its bound. Gain, link and control scale over wide
    // ranges, control states of both signs.
    std::mt19937_64 random (18);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    constexpr int pairs = 1000;
    std::vector<double> control (2 * pairs), y (2 * pairs), g (2 * pairs);
    double worst = 0.0, worstAt = 0.0;
    for (int setting = 0; setting < 2000; ++setting)
    {
        const ChainStep::Smoothed m = randomSmoothed (random, 1.0);
        for (double& c : control)
            c = unit (random);
        ChainStep::evaluateGain (GetParam(), m, control.data(), y.data(), g.data(), pairs);
        for (size_t i = 0; i < g.size(); ++i)
        {
            const double e = relativeError (g[i], std::exp (static_cast<Wide> (y[i])));
            if (! (e <= worst))
                worst = e, worstAt = y[i];
        }
    }
    EXPECT_LE (worst, ChainKernels::expRelativeError) << "at the exponent " << worstAt;
}

TEST (ChainStepPolynomials, ExpMinusOneLeavesOutWhatItStatesOverItsRange)
{
    struct Case
    {
        const char* name;
        ChainKernels::Vec2 (*polynomial) (ChainKernels::Vec2);
        double limit;
    };
    const Case cases[] = { { "linear", ChainStep::expMinusOneLinear, ChainStep::linearDeltaLimit },
                           { "tiny", ChainStep::expMinusOneTiny, ChainStep::seriesDeltaLimit },
                           { "small", ChainStep::expMinusOneSmall, ChainStep::pieceDeltaLimit } };
    for (const Case& c : cases)
    {
        std::vector<double> delta;
        sweep (delta, -c.limit, c.limit, 200000);
        double worst = 0.0;
        for (const double d : delta)
        {
            const Wide exact = std::expm1 (static_cast<Wide> (d));
            const double got = c.polynomial (ChainKernels::Vec2 { d, d })[0];
            worst =
                std::max (worst, static_cast<double> (std::fabs (got - exact) - 2 * DBL_EPSILON * std::fabs (exact)));
        }
        EXPECT_LE (worst, 0x1p-56) << c.name;
    }
}

TEST_P (ChainKernelPaths, GainAfterAStepIsTheGainOfItsNewControl)
{
    // After a softplus the step takes the gain from that of the control without it; that must
    // still be the gain of the new control. With ratio, knee offset and bias 0 the detector's t
    // is the gain times the input term, so each lane's t is chosen: from below the skip to beyond
    // the pieces, with attack steps from tiny to large and control states down to the floor.
    std::mt19937_64 random (31);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    constexpr int pairs = 500;
    const double ends[] = { ChainKernels::softplusSkipBelow,
                            ChainKernels::softplusSeriesBelow,
                            ChainKernels::softplusIdentityFrom };
    const double floor = -2.0;
    double worst = 0.0;
    int shortcuts = 0; // gains that differ in their bits from the gain cell's own
    for (int setting = 0; setting < 400; ++setting)
    {
        const ChainStep::Constants k = ChainStep::constantsOf (1.0,
                                                               1.0,
                                                               0.0,
                                                               0.0,
                                                               1.0,
                                                               1.0,
                                                               0.0,
                                                               0.01 * (unit (random) + 1.0),
                                                               0.01 * (unit (random) + 1.0),
                                                               std::pow (10.0, 3.0 * unit (random) - 3.0),
                                                               0.01 * (unit (random) + 1.0),
                                                               floor);
        const ChainStep::Smoothed m = randomSmoothed (random, 0.0);
        // Two lanes per state.
        std::vector<double> release (2 * pairs), control (2 * pairs), gainCell (2 * pairs), input (2 * pairs);
        for (size_t i = 0; i < control.size(); ++i)
        {
            // A few states right at the floor, the rest anywhere above it.
            control[i] = i % 20 < 2 ? floor + 1e-9 * (unit (random) + 1.0) : floor + 1.5 * (unit (random) + 1.0);
            release[i] = floor + 1.5 * (unit (random) + 1.0);
        }
        std::vector<double> exponent (2 * pairs), gain (2 * pairs);
        ChainStep::evaluateGain (GetParam(), m, control.data(), exponent.data(), gainCell.data(), pairs);
        for (size_t i = 0; i < input.size(); ++i)
        {
            const size_t pair = i / 2;
            const double t = pair % 4 == 0 ? ends[(pair / 4) % 3] + 1e-3 * unit (random) : 50.0 * unit (random) - 10.0;
            input[i] = t / gainCell[i];
        }
        ChainStep::evaluateSteps (GetParam(),
                                  k,
                                  m,
                                  input.data(),
                                  release.data(),
                                  control.data(),
                                  gainCell.data(),
                                  pairs);
        ChainStep::evaluateGain (GetParam(), m, control.data(), exponent.data(), gain.data(), pairs);
        for (size_t i = 0; i < control.size(); ++i)
        {
            const size_t lane = i % 2, otherLane = i - lane + (1 - lane);
            const Wide alphaTerm = static_cast<Wide> (m.alpha[lane]) * control[i];
            const Wide betaTerm = static_cast<Wide> (m.beta[lane]) * control[otherLane];
            const Wide exact = std::exp (alphaTerm + betaTerm + m.gamma[lane]);
            const double terms =
                static_cast<double> (std::fabs (alphaTerm) + std::fabs (betaTerm)) + std::fabs (m.gamma[lane]);
            const double beyond = relativeError (gainCell[i], exact) - ChainStep::termRoundings * DBL_EPSILON * terms;
            worst = std::max (worst, beyond);
            if (gainCell[i] != gain[i])
                ++shortcuts;
        }
    }
    EXPECT_LE (worst, ChainStep::stepGainRelativeError);
    EXPECT_GT (shortcuts, 1000);
}

TEST_P (ChainKernelPaths, SoftplusWithinItsBoundOnEveryPiece)
{
    std::vector<double> x;
    const double width = 1.0 / ChainKernels::softplusPiecesPerUnit;
    for (int p = 0; p < ChainKernels::softplusNumPieces; ++p)
    {
        const double centre = (ChainKernels::softplusFirstPiece + p) * width;
        sweep (x, centre - width / 2, centre + width / 2, 20000);
    }
    sweep (x, ChainKernels::softplusSkipBelow, ChainKernels::softplusLibraryFrom, 2000000);
    // Below the pieces, the series; at its end the lanes of one vector take both ways.
    sweep (x, ChainKernels::softplusSkipBelow, ChainKernels::softplusSeriesBelow, 400000);
    const std::vector<double> y = evaluate (GetParam(), Kernel::softplus, x);
    double worst = 0.0, worstAt = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (x[i] < ChainKernels::softplusSkipBelow || x[i] >= ChainKernels::softplusLibraryFrom)
            continue;
        const double e = relativeError (y[i], exactSoftplus (x[i]));
        if (! (e <= worst))
            worst = e, worstAt = x[i];
    }
    EXPECT_LE (worst, ChainKernels::softplusRelativeError) << "at " << worstAt;
}

TEST_P (ChainKernelPaths, SoftplusOfALaneIsTheSameWhateverTheOtherLaneHolds)
{
    // One value from each way the kernel computes, and the ends between them.
    const double below = std::nextafter (ChainKernels::softplusSeriesBelow, -DBL_MAX);
    const double values[] = { ChainKernels::softplusSkipBelow,
                              -20.0,
                              below,
                              ChainKernels::softplusSeriesBelow,
                              -3.3,
                              0.0,
                              20.0,
                              ChainKernels::softplusIdentityFrom,
                              100.0,
                              ChainKernels::softplusLibraryFrom + 5.0 };
    std::vector<double> x;
    for (const double a : values)
        for (const double b : values)
            x.insert (x.end(), { a, b });
    const std::vector<double> y = evaluate (GetParam(), Kernel::softplus, x);
    const auto alone = [this] (double t) { return evaluate (GetParam(), Kernel::softplus, { t, t })[0]; };
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (y[i], alone (x[i])) << "softplus (" << x[i] << ") beside " << x[i ^ 1];
}

TEST_P (ChainKernelPaths, SoftplusGivesTheLibrarysValueWhereItsExpMayOverflow)
{
    std::vector<double> x;
    sweep (x, ChainKernels::softplusLibraryFrom, 720.0, 100000);
    sweep (x, 709.782712893384 - 1e-9, 709.782712893384 + 1e-9, 1000);
    for (const double far : { 1e3, 1e300, DBL_MAX })
        x.push_back (far);
    const std::vector<double> y = evaluate (GetParam(), Kernel::softplus, x);
    int differing = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double library = std::log (std::exp (x[i]) + 1.0);
        if (x[i] >= ChainKernels::softplusLibraryFrom && ! (y[i] == library) && differing++ < 5)
            ADD_FAILURE() << "softplus (" << x[i] << "): " << y[i] << ", library " << library;
    }
    EXPECT_EQ (differing, 0);
    EXPECT_EQ (evaluate (GetParam(), Kernel::softplus, { 710.0, 1e300 })[0], HUGE_VAL) << "beyond the overflow";
}

INSTANTIATE_TEST_SUITE_P (Paths, ChainKernelPaths, ::testing::ValuesIn (VTA::allSimdPaths),
                          [] (const ::testing::TestParamInfo<SimdPath>& p) { return std::string (nameOf (p.param)); });
