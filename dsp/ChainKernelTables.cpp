// SPDX-License-Identifier: GPL-3.0-or-later
// The chain kernels' tables, computed at start-up in extended precision from the functions
// they stand for: the powers of 2 of the exp, and per piece of t the softplus polynomial
// through the Chebyshev nodes of the piece.

#include "dsp/ChainKernels.h"

#include <cmath>
#include <cstring>

namespace VTA
{
namespace ChainKernels
{

    namespace
    {
        typedef long double Wide;

        constexpr int numCoefficients = softplusDegree + 1;

        uint64_t bitsOf (double d) noexcept
        {
            uint64_t b;
            std::memcpy (&b, &d, sizeof b);
            return b;
        }

        // The exact softplus, in extended precision.
        Wide softplusOf (Wide t) noexcept { return t > 0 ? t + std::log1p (std::exp (-t)) : std::log1p (std::exp (t)); }

        // The polynomial in w = t - centre through f at the Chebyshev nodes of
        // [centre - h, centre + h]: the Chebyshev series in u = w / h, then its powers of u.
        void fitPiece (Wide centre, Wide h, Tables& tb, int piece) noexcept
        {
            const Wide pi = std::acos (Wide (-1));
            Wide values[numCoefficients];
            for (int i = 0; i < numCoefficients; ++i)
                values[i] = softplusOf (centre + h * std::cos (pi * (i + Wide (0.5)) / numCoefficients));

            Wide series[numCoefficients];
            for (int m = 0; m < numCoefficients; ++m)
            {
                Wide sum = 0;
                for (int i = 0; i < numCoefficients; ++i)
                    sum += values[i] * std::cos (pi * m * (i + Wide (0.5)) / numCoefficients);
                series[m] = sum * (m == 0 ? 1 : 2) / numCoefficients;
            }

            // T_0 = 1, T_1 = u, T_{m+1} = 2 u T_m - T_{m-1}, as coefficients of the powers of u.
            Wide power[numCoefficients] = {};
            Wide previous[numCoefficients] = {};
            Wide current[numCoefficients] = {};
            previous[0] = 1;
            current[1] = 1;
            for (int i = 0; i < numCoefficients; ++i)
                power[i] = series[0] * previous[i] + series[1] * current[i];
            for (int m = 2; m < numCoefficients; ++m)
            {
                Wide next[numCoefficients] = {};
                for (int i = 0; i < numCoefficients; ++i)
                    next[i] = (i > 0 ? 2 * current[i - 1] : 0) - previous[i];
                for (int i = 0; i < numCoefficients; ++i)
                    power[i] += series[m] * next[i];
                std::memcpy (previous, current, sizeof current);
                std::memcpy (current, next, sizeof next);
            }

            Wide scale = 1;
            for (int i = 0; i < numCoefficients; ++i)
            {
                tb.softplus[i][piece] = static_cast<double> (power[i] / scale);
                scale *= h;
            }
        }

        Tables makeTables() noexcept
        {
            Tables tb {};
            const Wide ln2 = std::log (Wide (2));
            for (int j = 0; j < expTableSize; ++j)
            {
                const double value = static_cast<double> (std::exp2 (Wide (j) / expTableSize));
                tb.expScale[j] = bitsOf (value) - (static_cast<uint64_t> (j) << (52 - expTableBits));
            }
            tb.expInvStep = static_cast<double> (expTableSize / ln2);
            // 32 significant bits: k needs at most 21, so k times it is exact.
            const Wide step = ln2 / expTableSize;
            int exponent = 0;
            const Wide mantissa = std::frexp (step, &exponent);
            tb.expStepHigh = static_cast<double> (std::ldexp (std::floor (std::ldexp (mantissa, 32)), exponent - 32));
            tb.expStepLow = static_cast<double> (step - tb.expStepHigh);

            const Wide width = Wide (1) / softplusPiecesPerUnit;
            for (int p = 0; p < softplusNumPieces; ++p)
                fitPiece ((softplusFirstPiece + p) * width, width / 2, tb, p);
            return tb;
        }
    }

    extern const Tables tables = makeTables();

} // namespace ChainKernels
} // namespace VTA
