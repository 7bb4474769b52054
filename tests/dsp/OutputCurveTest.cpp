// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/OutputCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs the curve's set-up in its constructor, so every test starts from freshly computed values.
// The coefficients are stored with the constant term first: at x = 1 they simply add up to
// 0.99575, the value listed among the points below.
struct Curve
{
    double c[6] {};
    double lower = 0.0, upper = 0.0;

    Curve()
    {
        VTA::chebyshevToPolynomial (VTA::outputCurveOrder, c);
        // Must come second, since it searches the polynomial that the line above has just written
        // into c.
        VTA::findPolynomialExtrema (VTA::outputCurveOrder, c, &lower, &upper);
    }

    double operator() (double x) const { return VTA::evaluateOutputCurve (c, lower, upper, x); }
};

// Scales the tolerance with the expected value, because the coefficients run from about 1 down to
// 2e-7 and one absolute limit would hardly test the small ones. An expected value of 0 would
// demand an exact match.
void expectRelative (double actual, double expected, double tolerance)
{
    EXPECT_NEAR (actual, expected, tolerance * std::fabs (expected));
}
}

TEST (OutputCurve, PowerSeriesCoefficients)
{
    const Curve curve;
    const double expected[6] = { -0.0001839185092933507, 0.9973865686324966,    -2.5754533454739584e-05,
                                 -0.0014276748533089785, 1.087518266764291e-06, -2.3070297738877533e-07 };
    for (int j = 0; j < 6; ++j)
        expectRelative (curve.c[j], expected[j], 1e-12);
}

TEST (OutputCurve, BoundsAreTheTurningPointsNearestToZero)
{
    const Curve curve;
    expectRelative (curve.lower, -14.734437876635578, 1e-12);
    expectRelative (curve.upper, 14.923395630672584, 1e-12);
}

TEST (OutputCurve, RepeatedSetUpIsBitIdentical)
{
    const Curve a, b;
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ (a.c[j], b.c[j]);
    EXPECT_EQ (a.lower, b.lower);
    EXPECT_EQ (a.upper, b.upper);
}

struct CurvePoint
{
    double x;
    double expected;
};

class OutputCurveValues : public ::testing::TestWithParam<CurvePoint>
{};

TEST_P (OutputCurveValues, MatchesReference)
{
    const Curve curve;
    EXPECT_NEAR (curve (GetParam().x), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Points, OutputCurveValues,
                          ::testing::Values (CurvePoint { 0.0, -0.0001839185092933507 },
                                             CurvePoint { 1.0, 0.995750077551729 },
                                             CurvePoint { -1.0, -0.9961672486006916 },
                                             CurvePoint { 10.0, 8.531236346089987 },
                                             CurvePoint { -14.734437876635578, -9.923235436459615 },
                                             CurvePoint { 14.923395630672584, 10.016695293523727 }));

TEST (OutputCurve, HoldsItsExtremesBeyondTheBounds)
{
    // HUGE_VAL is infinity here, so x has to be limited before the powers are formed; terms of
    // opposite sign would otherwise combine to NaN, which equals nothing.
    const Curve curve;
    for (double x : { 14.95, 20.0, 1e6, HUGE_VAL })
        EXPECT_EQ (curve (x), curve (curve.upper)) << x;
    for (double x : { -14.8, -20.0, -1e6, -HUGE_VAL })
        EXPECT_EQ (curve (x), curve (curve.lower)) << x;
}

TEST (OutputCurve, RisesMonotonicallyBetweenTheBounds)
{
    const Curve curve;
    double last = curve (curve.lower);
    for (double x = curve.lower; x <= curve.upper; x += 0.01)
    {
        const double y = curve (x);
        EXPECT_GE (y, last) << x;
        last = y;
    }
}

TEST (OutputCurve, NoTurningPointOnOneSideGivesZeroBounds)
{
    // x + x^3 has no real turning point at all.
    const double c[4] = { 0.0, 1.0, 0.0, 1.0 };
    // Starts from values other than 0, so the test passes only if the function really writes both
    // bounds.
    double lower = -1.0, upper = 1.0;
    VTA::findPolynomialExtrema (3, c, &lower, &upper);
    EXPECT_EQ (lower, 0.0);
    EXPECT_EQ (upper, 0.0);
}
