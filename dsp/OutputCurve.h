// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VTA
{

// The saturation curve of the oversampled path: a degree-5 polynomial, almost linear
// around zero, bending over towards about +-10. It is defined as a Chebyshev series over
// -6.5..6.5 and used as a power series clamped to the rising range between its turning
// points nearest to zero, so that loud signals hold at the extremes instead of folding.

constexpr int outputCurveOrder = 5;

// Converts the curve's Chebyshev series (entries 0..order) into power-series
// coefficients c[0..order] in the input variable. Writes nothing for order < 1.
void chebyshevToPolynomial (int order, double* coefficients);

// Finds the real turning points of the polynomial c[0..order] nearest to zero on either
// side, through the eigenvalues of its derivative's companion matrix. Both bounds are 0
// unless one exists on each side.
void findPolynomialExtrema (int order, const double* coefficients, double* lower, double* upper);

// The clamped curve: c0 + c1 v + ... + c5 v^5, v = x limited to [lower, upper].
inline double evaluateOutputCurve (const double* c, double lower, double upper, double x) noexcept
{
    const double v = x > upper ? upper : (x < lower ? lower : x);
    const double v2 = v * v;
    const double v3 = v2 * v;
    const double v4 = v3 * v;
    const double v5 = v4 * v;
    return c[0] + c[1] * v + c[2] * v2 + c[3] * v3 + c[4] * v4 + c[5] * v5;
}

} // namespace VTA
