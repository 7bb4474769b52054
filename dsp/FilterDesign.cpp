// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/FilterDesign.h"

#include <cmath>

namespace VTA
{

namespace
{
    constexpr double twoPi = 6.283185307179586;
    // Keeps the angular cutoff below pi, where sin is 0 and cos is -1, so that the shared
    // denominator d would vanish. At a rate of 48000 the cutoff stops at 23880.
    constexpr double maxCutoffShareOfNyquist = 0.995;

    double smaller (double a, double b) noexcept { return a < b ? a : b; }

    // Normalised angular cutoff and the terms both first-order designs share.
    struct Bilinear
    {
        double c, s, d;
    };

    // Since tan(w / 2) = s / (1 + c), multiplying the bilinear design through by 1 + c leaves d as
    // the common denominator and needs no tangent.
    Bilinear bilinear (double cutoff, double rate) noexcept
    {
        const double w = twoPi * smaller (cutoff, maxCutoffShareOfNyquist * rate / 2.0) / rate;
        const double c = std::cos (w);
        const double s = std::sin (w);
        return { c, s, s + 1.0 + c };
    }
}

// Step share for a one-pole smoother: after tau * rate steps, 1/e of the distance remains. A tau
// of 0.01 at 48000 gives about 0.00208.
double onePole (double tau, double rate) noexcept { return 1.0 - std::exp (-1.0 / (tau * rate)); }

// Coefficients in the order b0, b1, a1, with a1 subtracted in the recurrence. As b1 = -b0, a
// constant input gives 0, while the gain at Nyquist is 1.
FirstOrderCoefficients firstOrderHighPass (double cutoff, double rate) noexcept
{
    const Bilinear b = bilinear (cutoff, rate);
    return { (b.c + 1.0) / b.d, (-1.0 - b.c) / b.d, (b.s - 1.0 - b.c) / b.d };
}

// The gain is 1 at zero frequency and 0 at Nyquist. A cutoff of rate / 4 gives 0.5, 0.5 and 0.
FirstOrderCoefficients firstOrderLowPass (double cutoff, double rate) noexcept
{
    const Bilinear b = bilinear (cutoff, rate);
    return { b.s / b.d, b.s / b.d, (b.s - 1.0 - b.c) / b.d };
}

namespace FilterDesign
{

    namespace
    {
        constexpr double pi = 3.141592653589793;

        // Below this |x|, sin(x)/x is 1 to double precision.
        constexpr double sincEpsilon = 2.220446049250313e-16;

        // 72 dB side-lobe attenuation: R = 10^(72/20); the window uses 2/R and acosh(R).
        constexpr double twoOverRipple = 0.0005023772863019159;
        constexpr double acoshRipple = 8.982453499564576;

        // Share of the oversampled Nyquist band that the filters pass when they oversample.
        constexpr double passbandFraction = 0.95;

        // Outside [-1, 1] acos is undefined, so the hyperbolic form takes over, with acosh written
        // as a logarithm. That form needs y > 1; the window's angles stay below pi / 2, which
        // keeps y positive.
        double chebyshevPolynomial (int order, double y) noexcept
        {
            if (std::fabs (y) <= 1.0)
                return std::cos (order * std::acos (y));
            return std::cosh (order * std::log (y + std::sqrt (y * y - 1.0)));
        }

        // Passband gain of the whole filter: the up-sampling branches carry os times this.
        double passbandGain (int oversampling) noexcept { return oversampling > 1 ? passbandFraction : 1.0; }
    }

    double sinc (double x) noexcept { return std::fabs (x) <= sincEpsilon ? 1.0 : std::sin (x) / x; }

    double chebyshevWindow (int n, int order) noexcept
    {
        if (n < 0 || n > order)
            return 0.0;

        const int numTaps = order + 1;
        const int centre = order / 2;
        // Chosen so that the polynomial of this order reaches R at x0, while its ripples stay
        // within 1.
        const double x0 = std::cosh ((1.0 / order) * acoshRipple);

        double sum = 0.0;
        double norm = 0.0;
        // The spectrum is symmetric, so half the frequencies suffice, each counted twice through
        // 2/R; the term at k = 0 is R / R = 1. Dividing by norm makes the centre tap exactly 1.
        for (int k = 1; k <= order / 2; ++k)
        {
            const double t = chebyshevPolynomial (order, x0 * std::cos (k * pi / numTaps));
            sum += t * std::cos (k * (n - centre) * 2.0 * pi / numTaps);
            norm += t;
        }
        return (1.0 + twoOverRipple * sum) / (1.0 + twoOverRipple * norm);
    }

    // In radians per oversampled sample. Without oversampling it is pi, whose sinc is zero, up to
    // rounding, at each tap but the centre, leaving a pure delay.
    double cutoff (int oversampling) noexcept { return oversampling > 1 ? passbandFraction * pi / oversampling : pi; }

    void design (int oversampling, double* up, double* down) noexcept
    {
        const int order = filterOrder (oversampling);
        const int centre = order / 2;
        const double wc = cutoff (oversampling);
        // The taps sum to about 1 here and to about oversampling in the up filter, so each
        // up-sampling branch has a gain near 1.
        const double downGain = passbandGain (oversampling) / oversampling;
        const double upGain = passbandGain (oversampling);

        for (int p = 0; p < oversampling; ++p)
            for (int k = 0; k < tapsPerPhase; ++k)
            {
                // Branch p takes each oversampling-th tap from p on: with 2, branch 0 holds taps
                // 0, 2, 4. An n past order gets 0 from the window.
                const int n = k * oversampling + p;
                up[p * tapsPerPhase + k] = sinc ((n - centre) * wc) * upGain * chebyshevWindow (n, order);
            }

        for (int n = 0; n <= order; ++n)
            down[n] = sinc ((n - centre) * wc) * downGain * chebyshevWindow (n, order);
    }

} // namespace FilterDesign
} // namespace VTA
