// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two functions of the detector chain, exp and the softplus ln(1 + e^t), for two
// channels side by side in the lanes of one vector, with a latency far below that of the
// maths library's calls, which the chain waits for one after the other. The tables behind
// them are computed once at start-up (ChainKernelTables.cpp). Where a kernel leaves its fast
// range, it gives what the library gives (+inf beyond the overflow, and so on).
//
// Error bounds against the exact function (tested over dense sweeps of the whole range):
// exp relative expRelativeError; softplus relative softplusRelativeError.

#include "dsp/SimdDispatch.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace VTA
{
namespace ChainKernels
{
    constexpr double expRelativeError = 1e-15;
    constexpr double softplusRelativeError = 2e-15;

    // exp(y) = 2^(k / N) e^r with |r| <= ln 2 / 2N, e^r by its Taylor polynomial of degree 3.
    constexpr int expTableBits = 10;
    constexpr int expTableSize = 1 << expTableBits;
    // Within this the result is a normal number; beyond it the library is called.
    constexpr double expFastLimit = 708.0;

    // Below the skip threshold, e^t + 1 rounds to exactly 1 and the chain takes 0 without the
    // kernel. Below softplusSeriesBelow, u = e^t is below 2^-17, and ln(1 + u) is
    // u - u^2 / 2 + u^3 / 3 to within u^4 / 4, far below the rounding: the exp and three
    // operations, much shorter than a piece's table lookup and polynomial. From
    // softplusIdentityFrom on, ln(1 + e^t) rounds to t itself; from softplusLibraryFrom on,
    // the library's e^t may overflow, and the library is called.
    constexpr double softplusSkipBelow = -37.0;
    constexpr double softplusSeriesBelow = -12.0;
    constexpr double softplusIdentityFrom = 34.0;
    constexpr double softplusLibraryFrom = 700.0;
    // From softplusSeriesBelow to softplusIdentityFrom, polynomials of this degree, each over a
    // piece of t of width 1 / softplusPiecesPerUnit centred on a multiple of that width.
    constexpr int softplusDegree = 8;
    constexpr int softplusPiecesPerUnit = 4;
    constexpr int softplusFirstPiece = static_cast<int> (softplusSeriesBelow * softplusPiecesPerUnit);
    constexpr int softplusNumPieces =
        static_cast<int> (softplusIdentityFrom * softplusPiecesPerUnit) - softplusFirstPiece + 1;

    struct Tables
    {
        // Bits of 2^(j / N), less j shifted to where the exponent's k / N adds to it.
        uint64_t expScale[expTableSize];
        double expInvStep; // N / ln 2
        double expStepHigh, expStepLow; // ln 2 / N in two parts; k times the first is exact
        double softplus[softplusDegree + 1][softplusNumPieces]; // per power of w from 0, per piece
    };

    extern const Tables tables;

    typedef double Vec2 __attribute__ ((vector_size (16)));
    typedef int64_t Bits2 __attribute__ ((vector_size (16)));
    typedef uint64_t UnsignedBits2 __attribute__ ((vector_size (16)));

    // Rounding shift, 1.5 * 2^52: added to a double of magnitude below 2^51, it leaves that
    // value rounded to an integer in the low bits.
    constexpr double roundingShift = 6755399441055744.0;

    // The bits of roundingShift + softplusFirstPiece.
    constexpr int64_t firstPieceBits = __builtin_bit_cast(int64_t, roundingShift) + softplusFirstPiece;

    // Lanes whose mask is set, as bits.
    inline __attribute__ ((always_inline)) int maskBits (Bits2 mask) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        return _mm_movemask_pd (reinterpret_cast<__m128d> (mask));
#else
        return (mask[0] != 0 ? 1 : 0) | (mask[1] != 0 ? 2 : 0);
#endif
    }

    // a > b ? a : b and a < b ? a : b, each one instruction where the target has it.
    inline __attribute__ ((always_inline)) Vec2 larger (Vec2 a, Vec2 b) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        return reinterpret_cast<Vec2> (_mm_max_pd (reinterpret_cast<__m128d> (a), reinterpret_cast<__m128d> (b)));
#else
        return a > b ? a : b;
#endif
    }

    inline __attribute__ ((always_inline)) Vec2 smaller (Vec2 a, Vec2 b) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        return reinterpret_cast<Vec2> (_mm_min_pd (reinterpret_cast<__m128d> (a), reinterpret_cast<__m128d> (b)));
#else
        return a < b ? a : b;
#endif
    }

    // exp(y), given shifted = y N / ln 2 + roundingShift, which a caller may compute from the
    // terms of y without waiting for y (where y N / ln 2 lies within rounding of halfway
    // between two integers, k may then be the other one, and |r| a hair above ln 2 / 2N). The
    // shift must be added last: a partial sum that holds it is rounded to an integer, k may then
    // be one further off, and e^r loses the bound.
    inline __attribute__ ((always_inline)) Vec2 expShifted (Vec2 y, Vec2 shifted) noexcept
    {
        const Tables& tb = tables;
        // Unsigned: the exponent's bits may wrap where the library takes over.
        const UnsignedBits2 bits = reinterpret_cast<UnsignedBits2> (shifted);
        const Vec2 k = shifted - roundingShift;
        const Vec2 r = (y - k * tb.expStepHigh) - k * tb.expStepLow;
        const UnsignedBits2 scaleBits =
            UnsignedBits2 { tb.expScale[bits[0] & (expTableSize - 1)], tb.expScale[bits[1] & (expTableSize - 1)] }
            + (bits << (52 - expTableBits));
        const Vec2 scale = reinterpret_cast<Vec2> (scaleBits);
        const Vec2 r2 = r * r;
        const Vec2 tail = r2 * (0.5 + r * (1.0 / 6.0)) + r;
        Vec2 result = scale * tail + scale;
        const int outside = maskBits ((y > expFastLimit) | (y < -expFastLimit));
        if (__builtin_expect (outside != 0, 0))
            for (int lane = 0; lane < 2; ++lane)
                if (outside & (1 << lane))
                    result[lane] = std::exp (y[lane]);
        return result;
    }

    inline __attribute__ ((always_inline)) Vec2 exp (Vec2 y) noexcept
    {
        return expShifted (y, y * tables.expInvStep + roundingShift);
    }

    // ln(1 + e^t) below softplusSeriesBelow, from u = e^t.
    inline __attribute__ ((always_inline)) Vec2 softplusSeries (Vec2 t) noexcept
    {
        const Vec2 u = exp (t);
        return (u * u) * (u * (1.0 / 3.0) - 0.5) + u;
    }

    // ln(1 + e^t) for t at or above softplusSkipBelow (below it the result means nothing). Each
    // lane's result depends on its own t alone, whatever the other lane holds.
    inline __attribute__ ((always_inline)) Vec2 softplus (Vec2 t) noexcept
    {
        const Bits2 inSeries = t < softplusSeriesBelow;
        const int series = maskBits (inSeries);
        if (series == 3)
            return softplusSeries (t);

        const Tables& tb = tables;
        // Lanes outside the pieces (NaN too) take the nearest one; their result is replaced below.
        const Vec2 lowest = Vec2 {} + softplusSeriesBelow, highest = Vec2 {} + softplusIdentityFrom;
        const Vec2 inside = smaller (larger (t, lowest), highest);
        // t * 4 is exact; rounded to the nearest integer j, the piece's centre is j / 4.
        const Vec2 shifted = inside * static_cast<double> (softplusPiecesPerUnit) + roundingShift;
        // The piece's index counted from the first, straight from the bits of shifted.
        const Bits2 piece = reinterpret_cast<Bits2> (shifted) - firstPieceBits;
        const Vec2 w = inside - (shifted - roundingShift) * (1.0 / softplusPiecesPerUnit);
        const int64_t piece0 = piece[0], piece1 = piece[1];
        const auto coefficient = [&tb, piece0, piece1] (int i) {
            return Vec2 { tb.softplus[i][piece0], tb.softplus[i][piece1] };
        };

        // Estrin's scheme: the pairs, then the pairs of pairs, each level in parallel.
        const Vec2 w2 = w * w;
        const Vec2 w4 = w2 * w2;
        const Vec2 p01 = coefficient (1) * w + coefficient (0);
        const Vec2 p23 = coefficient (3) * w + coefficient (2);
        const Vec2 p45 = coefficient (5) * w + coefficient (4);
        const Vec2 p67 = coefficient (7) * w + coefficient (6);
        const Vec2 p03 = p23 * w2 + p01;
        const Vec2 p47 = p67 * w2 + p45;
        const Vec2 p48 = coefficient (8) * w4 + p47;
        Vec2 result = p48 * w4 + p03;

        result = t < softplusIdentityFrom ? result : t;
        if (series != 0)
            result = inSeries ? softplusSeries (t) : result;
        const int library = maskBits (t >= softplusLibraryFrom);
        if (__builtin_expect (library != 0, 0))
            for (int lane = 0; lane < 2; ++lane)
                if (library & (1 << lane))
                    result[lane] = std::log (std::exp (t[lane]) + 1.0);
        return result;
    }
} // namespace ChainKernels
} // namespace VTA

namespace VTA
{
namespace ChainKernels
{
    enum class Kernel
    {
        exp,
        softplus
    };

    // The kernel over x[0 .. count - 1], two at a time, compiled for the path as the chain is
    // (count even).
    void evaluate (SimdPath path, Kernel kernel, const double* x, double* y, int count) noexcept;
}
} // namespace VTA
