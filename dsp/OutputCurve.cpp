// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/OutputCurve.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

namespace VTA
{

namespace
{
    // Chebyshev coefficients of the curve in u = (2/13) x, i.e. over -6.5 <= x <= 6.5.
    constexpr double chebyshevSeries[outputCurveOrder + 1] = {
        0.0,
        6.187283275532346,
        0.00042657951880159214,
        -0.09885530946569386,
        0.00024266100950824144,
        -0.00016730156363986432,
    };

    // Maps x in -6.5..6.5 onto u in -1..1, the range on which Chebyshev polynomials are defined.
    constexpr double inputScale = 0.15384615384615385; // 2/13
}

void chebyshevToPolynomial (int order, double* c)
{
    // Entry 1 is written unconditionally below, so c needs room for at least two values.
    if (order < 1)
        return;

    // A lower order truncates the series; a higher one leaves the entries above 5 at zero.
    const int n = order < outputCurveOrder ? order : outputCurveOrder;
    for (int j = 0; j <= order; ++j)
        c[j] = 0.0;
    c[0] = chebyshevSeries[0];
    c[1] = chebyshevSeries[1];

    // Power-series coefficients of T(k-2) and T(k-1), starting with T0 = 1 and T1 = u.
    double older[outputCurveOrder + 1] = { 1.0 };
    double last[outputCurveOrder + 1] = { 0.0, 1.0 };

    // T(k) = 2u T(k-1) - T(k-2): the factor u shifts coefficients up one place, so entry 0
    // receives only -older[0]. For k = 2 this gives {-1, 0, 2}, i.e. 2u^2 - 1.
    for (int k = 2; k <= n; ++k)
    {
        double next[outputCurveOrder + 1] = {};
        next[0] = -older[0];
        for (int j = 1; j <= k; ++j)
            next[j] = 2.0 * last[j - 1] - older[j];

        for (int j = 0; j <= n; ++j)
        {
            c[j] += chebyshevSeries[k] * next[j];
            older[j] = last[j];
            last[j] = next[j];
        }
    }

    // Substituting u = (2/13) x multiplies the coefficient of u^j by (2/13)^j. The linear term
    // collects 6.18728 + 0.29657 - 0.00084 = 6.48301 from T1, T3 and T5 and becomes about 0.9974,
    // nearly unity gain around zero.
    double scale = 1.0;
    for (int j = 1; j <= order; ++j)
    {
        scale *= inputScale;
        c[j] *= scale;
    }
}

void findPolynomialExtrema (int order, const double* c, double* lower, double* upper)
{
    *lower = 0.0;
    *upper = 0.0;

    // Degree of the derivative; below 1 it is a constant and has no isolated root.
    const int m = order - 1;
    if (m < 1)
        return;

    Eigen::VectorXd derivative (order);
    for (int i = 0; i < order; ++i)
        derivative[i] = (i + 1) * c[i + 1];

    // Ones below the diagonal and the negated, normalised derivative coefficients in the last
    // column make the eigenvalues equal the derivative's roots. The division requires c[order] to
    // be nonzero.
    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero (m, m);
    for (int i = 0; i + 1 < m; ++i)
        companion (i + 1, i) = 1.0;
    const double normalise = -1.0 / derivative[m];
    for (int i = 0; i < m; ++i)
        companion (i, m - 1) = derivative[i] * normalise;

    const Eigen::EigenSolver<Eigen::MatrixXd> solver (companion, false);
    const Eigen::VectorXcd roots = solver.eigenvalues();

    bool haveNegative = false;
    bool havePositive = false;
    double nearestNegative = 0.0;
    double nearestPositive = 0.0;
    for (Eigen::Index i = 0; i < roots.size(); ++i)
    {
        // Eigen gives real eigenvalues an imaginary part of exactly 0, so no tolerance is needed.
        if (roots[i].imag() != 0.0)
            continue;
        const double r = roots[i].real();
        if (r > 0.0 && (! havePositive || r < nearestPositive))
        {
            nearestPositive = r;
            havePositive = true;
        }
        else if (r < 0.0 && (! haveNegative || r > nearestNegative))
        {
            nearestNegative = r;
            haveNegative = true;
        }
    }

    // With a bound missing on either side both stay 0, and evaluateOutputCurve then returns c[0]
    // for every finite input.
    if (haveNegative && havePositive)
    {
        *lower = nearestNegative;
        *upper = nearestPositive;
    }
}

} // namespace VTA
