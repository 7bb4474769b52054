// SPDX-License-Identifier: GPL-3.0-or-later
// One template per stage, compiled once per path (see SimdDispatch.h). This file is built
// with floating-point contraction on, which only the FMA path can use.

#include "dsp/SimdKernels.h"

#include "dsp/SimdDispatch.h"

#include <cfloat>
#include <cstring>

namespace VTA
{
namespace SimdKernels
{

    namespace
    {
        using namespace SimdDispatch;
        using FilterDesign::hostOrder;
        using FilterDesign::tapsPerPhase;

        // Independent sums in flight: enough to hide the latency of a multiply-add at two
        // per cycle, and few enough to stay in registers with the values they share. The
        // loops over them and over the phases are unrolled by request: GCC does not unroll
        // them on its own, and then keeps the sums in memory, where every multiply-add
        // waits for a store.
        constexpr int chains = 12;

        // The next smaller block for what is left of a run: 8, 4, 2, 1 vectors.
        constexpr int smallerBlock (int vectors) { return vectors > 8 ? 8 : vectors / 2; }

        // Phases times vectors of host samples make the chains; every phase shares the loads.
        // The taps are symmetric (h[n] = h[N F - n]), so branch 0 mirrors itself about tap
        // N / 2 and branch F / 2 about tap (N - 1) / 2: those multiply each tap once by the
        // sum of its two inputs, which halves their multiply-adds. Branches 1 and 3 of 4x mirror
        // each other and take each tap on its own; the last tap of the branches >= 1 is 0 and
        // is left out.
        template <typename Vec, int phases, int vectors>
        inline __attribute__ ((always_inline)) void upsampleBlock (const double* taps, const double* x,
                                                                   double* const* out, int k0) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            constexpr int half = hostOrder / 2;
            constexpr int middle = phases / 2;
            const double* const newest = x + hostOrder + k0;
            Vec acc[phases][vectors];
#pragma GCC unroll 4
            for (int p = 0; p < phases; ++p)
#pragma GCC unroll 16
                for (int v = 0; v < vectors; ++v)
                    acc[p][v] = Vec {};

            // The input t samples back, for t = 0 .. N; upper holds the one N - t back.
            Vec upper[vectors];
#pragma GCC unroll 16
            for (int v = 0; v < vectors; ++v)
                upper[v] = load<Vec> (newest + v * lanes - hostOrder);
            for (int t = 0; t < half; ++t)
            {
                Vec lower[vectors], next[vectors];
#pragma GCC unroll 16
                for (int v = 0; v < vectors; ++v)
                {
                    // Loaded once for the two sums that take it.
                    lower[v] = opaque (load<Vec> (newest + v * lanes - t));
                    next[v] = load<Vec> (newest + v * lanes - (hostOrder - 1 - t));
                }
                const double tap0 = taps[t];
#pragma GCC unroll 16
                for (int v = 0; v < vectors; ++v)
                    acc[0][v] += tap0 * (lower[v] + upper[v]);
                if constexpr (phases > 1)
                {
                    const double tap = taps[middle * tapsPerPhase + t];
#pragma GCC unroll 16
                    for (int v = 0; v < vectors; ++v)
                        acc[middle][v] += tap * (lower[v] + next[v]);
                }
                if constexpr (phases == 4)
                {
                    const double tap1 = taps[tapsPerPhase + t];
                    const double tap1Mirror = taps[tapsPerPhase + hostOrder - 1 - t];
                    const double tap3 = taps[3 * tapsPerPhase + t];
                    const double tap3Mirror = taps[3 * tapsPerPhase + hostOrder - 1 - t];
#pragma GCC unroll 16
                    for (int v = 0; v < vectors; ++v)
                    {
                        acc[1][v] += tap1 * lower[v];
                        acc[1][v] += tap1Mirror * next[v];
                        acc[3][v] += tap3 * lower[v];
                        acc[3][v] += tap3Mirror * next[v];
                    }
                }
#pragma GCC unroll 16
                for (int v = 0; v < vectors; ++v)
                    upper[v] = next[v];
            }
            // The centre of branch 0, N / 2 back.
            const double centre = taps[half];
#pragma GCC unroll 16
            for (int v = 0; v < vectors; ++v)
                acc[0][v] += centre * upper[v];

#pragma GCC unroll 4
            for (int p = 0; p < phases; ++p)
#pragma GCC unroll 16
                for (int v = 0; v < vectors; ++v)
                    store (out[p] + k0 + v * lanes, acc[p][v]);
        }

        // Whole blocks of the given size from k0 on, then what is left in smaller ones; the
        // last vector may reach beyond count, within the run's room.
        template <typename Vec, int phases, int vectors>
        inline __attribute__ ((always_inline)) void upsampleFrom (const double* taps, const double* x,
                                                                  double* const* out, int k0, int count) noexcept
        {
            constexpr int step = vectors * static_cast<int> (sizeof (Vec) / sizeof (double));
            if constexpr (vectors == 1)
                for (; k0 < count; k0 += step)
                    upsampleBlock<Vec, phases, 1> (taps, x, out, k0);
            else
            {
                for (; count - k0 >= step; k0 += step)
                    upsampleBlock<Vec, phases, vectors> (taps, x, out, k0);
                if (k0 < count)
                    upsampleFrom<Vec, phases, smallerBlock (vectors)> (taps, x, out, k0, count);
            }
        }

        // Vectors of host samples per block: with each phase's sum and three inputs per vector
        // they fill the sixteen vector registers of x86-64 at most.
        constexpr int upsampleVectors (int phases) { return phases == 1 ? 4 : (phases == 2 ? 3 : 2); }

        template <typename Vec, int phases>
        inline __attribute__ ((always_inline)) void upsampleRun (const double* taps, const double* x,
                                                                 double* const* out, int count) noexcept
        {
            upsampleFrom<Vec, phases, upsampleVectors (phases)> (taps, x, out, 0, count);
        }

        // Tap j reads the value pushed j pushes before the host sample (tap 0 the oldest), in
        // order of j. Tap 0 is phase F - 1 of the host sample N + 1 back (N = hostOrder); tap
        // 1 + F a + r (r < F) is phase F - 1 - r of the host sample N - a back, so that every
        // phase's reads are fixed offsets.
        template <typename Vec, int phases, int vectors>
        inline __attribute__ ((always_inline)) void downsampleBlock (const double* fir, const double* const* wet,
                                                                     double divisor, double* z, int k0) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            const double* src[phases];
            for (int r = 0; r < phases; ++r)
                src[r] = wet[phases - 1 - r] + k0;
            Vec acc[vectors];
#pragma GCC unroll 16
            for (int v = 0; v < vectors; ++v)
                acc[v] = Vec {} + fir[0] * load<Vec> (src[0] + v * lanes);
            for (int a = 0; a < hostOrder; ++a)
#pragma GCC unroll 4
                for (int r = 0; r < phases; ++r)
                {
                    const double tap = fir[1 + phases * a + r];
                    const double* const in = src[r] + hostOrder - a;
#pragma GCC unroll 16
                    for (int v = 0; v < vectors; ++v)
                        acc[v] += tap * load<Vec> (in + v * lanes);
                }
#pragma GCC unroll 16
            for (int v = 0; v < vectors; ++v)
                store (z + k0 + v * lanes, acc[v] / divisor);
        }

        template <typename Vec, int phases, int vectors>
        inline __attribute__ ((always_inline)) void downsampleFrom (const double* fir, const double* const* wet,
                                                                    double divisor, double* z, int k0,
                                                                    int count) noexcept
        {
            constexpr int step = vectors * static_cast<int> (sizeof (Vec) / sizeof (double));
            if constexpr (vectors == 1)
                for (; k0 < count; k0 += step)
                    downsampleBlock<Vec, phases, 1> (fir, wet, divisor, z, k0);
            else
            {
                for (; count - k0 >= step; k0 += step)
                    downsampleBlock<Vec, phases, vectors> (fir, wet, divisor, z, k0);
                if (k0 < count)
                    downsampleFrom<Vec, phases, smallerBlock (vectors)> (fir, wet, divisor, z, k0, count);
            }
        }

        // The same sums with the offsets worked out per tap, in blocks of eight vectors: on the
        // baseline path, where the fixed offsets' unrolled code spills its registers.
        template <typename Vec, int phases>
        inline __attribute__ ((always_inline)) void downsampleByTap (const double* fir, const double* const* wet,
                                                                     double divisor, double* z, int count) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            constexpr int vectors = 8;
            static_assert (widestStep % (vectors * lanes) == 0, "the last block stays within the run's room");
            constexpr int order = FilterDesign::filterOrder (phases);
            for (int k0 = 0; k0 < count; k0 += vectors * lanes)
            {
                Vec acc[vectors];
                for (int v = 0; v < vectors; ++v)
                    acc[v] = Vec {};
                for (int j = 0; j <= order; ++j)
                {
                    // Entry m of the history run that starts N + 1 host samples back at phase F - 1.
                    const int m = (j == 0 ? 0 : order + 1 - j) + phases - 1;
                    const double* const src = wet[m % phases] + m / phases + k0;
                    const double tap = fir[j];
                    for (int v = 0; v < vectors; ++v)
                        acc[v] += tap * load<Vec> (src + v * lanes);
                }
                for (int v = 0; v < vectors; ++v)
                    store (z + k0 + v * lanes, acc[v] / divisor);
            }
        }

        template <typename Vec, int phases>
        inline __attribute__ ((always_inline)) void downsampleRun (const double* fir, const double* const* wet,
                                                                   double divisor, double* z, int count) noexcept
        {
            if constexpr (sizeof (Vec) == sizeof (Vec2))
                downsampleByTap<Vec, phases> (fir, wet, divisor, z, count);
            else
                downsampleFrom<Vec, phases, chains> (fir, wet, divisor, z, 0, count);
        }

        // The same sums for the FMA path, in another order, which its rounding of each
        // multiply-add makes differ from the plain sum anyway. The taps of one phase whose a
        // (see downsampleBlock) leave the same remainder modulo the lanes read windows one
        // vector apart: they run one after the other over a window of vectors held in
        // registers, which slides by one vector per tap, so that a tap takes one load for all
        // of the block's vectors rather than one each. Two sets of sums, for even and odd
        // remainders, keep enough multiply-adds in flight; they are added at the end.
        constexpr int slideVectors = 4;

        template <typename Vec, int taps>
        inline __attribute__ ((always_inline)) void downsampleSlide (const double* fir, int phases, int r, int rest,
                                                                     const double* window, Vec* acc) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            // Hidden from the compiler, which would otherwise hoist the taps' broadcasts out of
            // the block loop and spill them, and then read each from memory.
            asm("" : "+r"(window), "+r"(fir));
            Vec win[slideVectors];
#pragma GCC unroll 4
            for (int v = 0; v < slideVectors; ++v)
                win[v] = load<Vec> (window + v * lanes);
#pragma GCC unroll 16
            for (int i = 0; i < taps; ++i)
            {
                const int a = rest + lanes * i;
                const double tap = a == hostOrder ? fir[0] : fir[1 + phases * a + r];
#pragma GCC unroll 4
                for (int v = 0; v < slideVectors; ++v)
                    acc[v] += tap * win[v];
                if (i + 1 < taps)
                {
#pragma GCC unroll 4
                    for (int v = slideVectors - 1; v > 0; --v)
                        win[v] = win[v - 1];
                    win[0] = load<Vec> (window - lanes * (i + 1));
                }
            }
        }

        template <typename Vec, int phases>
        inline __attribute__ ((always_inline)) void downsampleSlidingBlock (const double* fir, const double* const* wet,
                                                                            double divisor, double* z, int k0) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            // Taps per remainder: a runs to hostOrder - 1, and to hostOrder in phase 0, where
            // a = hostOrder stands for tap 0, the oldest value.
            constexpr int perRest = hostOrder / lanes;
            Vec even[slideVectors], odd[slideVectors];
#pragma GCC unroll 4
            for (int v = 0; v < slideVectors; ++v)
                even[v] = odd[v] = Vec {};
#pragma GCC unroll 4
            for (int r = 0; r < phases; ++r)
            {
                const double* const newest = wet[phases - 1 - r] + k0 + hostOrder;
#pragma GCC unroll 4
                for (int rest = 0; rest < lanes; ++rest)
                {
                    Vec* const acc = rest % 2 == 0 ? even : odd;
                    if (r == 0 && rest == 0)
                        downsampleSlide<Vec, perRest + 1> (fir, phases, r, rest, newest - rest, acc);
                    else
                        downsampleSlide<Vec, perRest> (fir, phases, r, rest, newest - rest, acc);
                }
            }
#pragma GCC unroll 4
            for (int v = 0; v < slideVectors; ++v)
                store (z + k0 + v * lanes, (even[v] + odd[v]) / divisor);
        }

        template <typename Vec, int phases>
        inline __attribute__ ((always_inline)) void downsampleSliding (const double* fir, const double* const* wet,
                                                                       double divisor, double* z, int count) noexcept
        {
            constexpr int step = slideVectors * static_cast<int> (sizeof (Vec) / sizeof (double));
            static_assert (maxRun % step == 0, "the last block stays within the run's room");
            for (int k0 = 0; k0 < count; k0 += step)
                downsampleSlidingBlock<Vec, phases> (fir, wet, divisor, z, k0);
        }

        template <typename Vec>
        inline __attribute__ ((always_inline)) Vec readValues (const float* x) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            typedef float Floats __attribute__ ((vector_size (lanes * sizeof (float))));
            Floats f;
            std::memcpy (&f, x, sizeof f);
            const Vec d = __builtin_convertvector(f, Vec);
            // Every finite float lies within the limit.
            const Vec limit = Vec {} + inputLimit;
            return (d <= limit) & (d >= -limit) ? d : Vec {};
        }

        template <typename Vec>
        inline __attribute__ ((always_inline)) Vec readValues (const double* x) noexcept
        {
            const Vec d = load<Vec> (x);
            const Vec limit = Vec {} + inputLimit, largest = Vec {} + DBL_MAX;
            const Vec limited = d > limit ? limit : (d < -limit ? -limit : d);
            return (d <= largest) & (d >= -largest) ? limited : Vec {};
        }

        template <typename Vec, typename Sample>
        inline __attribute__ ((always_inline)) void readRun (const Sample* x, double* dry, double* scaled, double scale,
                                                             int count) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            int k = 0;
            for (; k + lanes <= count; k += lanes)
            {
                const Vec r = readValues<Vec> (x + k);
                if (dry != nullptr)
                    store (dry + k, r);
                store (scaled + k, r * scale);
            }
            if (k == count)
                return;
            // The last values through a vector of their own, so that nothing beyond count is read.
            Sample tail[lanes] = {};
            for (int i = 0; k + i < count; ++i)
                tail[i] = x[k + i];
            const Vec r = readValues<Vec> (tail);
            const Vec s = r * scale;
            for (int i = 0; k + i < count; ++i)
            {
                if (dry != nullptr)
                    dry[k + i] = r[i];
                scaled[k + i] = s[i];
            }
        }

        // Lane by lane the same steps, in the same order, as evaluateOutputCurve.
        template <typename Vec>
        inline __attribute__ ((always_inline)) void outputCurveRun (const double* c, double lower, double upper,
                                                                    double* x, int count) noexcept
        {
            constexpr int lanes = sizeof (Vec) / sizeof (double);
            const Vec lo = Vec {} + lower;
            const Vec hi = Vec {} + upper;
            for (int k = 0; k < count; k += lanes)
            {
                const Vec in = load<Vec> (x + k);
                const Vec v = in > hi ? hi : (in < lo ? lo : in);
                const Vec v2 = v * v;
                const Vec v3 = v2 * v;
                const Vec v4 = v3 * v;
                const Vec v5 = v4 * v;
                store (x + k, c[0] + c[1] * v + c[2] * v2 + c[3] * v3 + c[4] * v4 + c[5] * v5);
            }
        }

        // The stages, each run at a vector type.
        struct Upsample
        {
            template <typename Vec>
            static inline __attribute__ ((always_inline)) void run (int os, const double* taps, const double* x,
                                                                    double* const* out, int count) noexcept
            {
                if (os == 4)
                    upsampleRun<Vec, 4> (taps, x, out, count);
                else if (os == 2)
                    upsampleRun<Vec, 2> (taps, x, out, count);
                else
                    upsampleRun<Vec, 1> (taps, x, out, count);
            }
        };

        // Sliding: the FMA path's order of the sums (downsampleSliding).
        template <bool sliding>
        struct Downsample
        {
            template <typename Vec, int phases>
            static inline __attribute__ ((always_inline)) void at (const double* fir, const double* const* wet,
                                                                   double divisor, double* z, int count) noexcept
            {
                if constexpr (sliding)
                    downsampleSliding<Vec, phases> (fir, wet, divisor, z, count);
                else
                    downsampleRun<Vec, phases> (fir, wet, divisor, z, count);
            }

            template <typename Vec>
            static inline __attribute__ ((always_inline)) void run (int os, const double* fir, const double* const* wet,
                                                                    double divisor, double* z, int count) noexcept
            {
                if (os == 4)
                    at<Vec, 4> (fir, wet, divisor, z, count);
                else if (os == 2)
                    at<Vec, 2> (fir, wet, divisor, z, count);
                else
                    at<Vec, 1> (fir, wet, divisor, z, count);
            }
        };

        template <typename Sample>
        struct ReadInput
        {
            template <typename Vec>
            static inline __attribute__ ((always_inline)) void run (const Sample* x, double* dry, double* scaled,
                                                                    double scale, int count) noexcept
            {
                readRun<Vec> (x, dry, scaled, scale, count);
            }
        };

        struct OutputCurve
        {
            template <typename Vec>
            static inline __attribute__ ((always_inline)) void run (const double* c, double lower, double upper,
                                                                    double* x, int count) noexcept
            {
                outputCurveRun<Vec> (c, lower, upper, x, count);
            }
        };

        // Which kernels ran: the width of their vectors and whether they fuse a multiply-add.
        struct Identify
        {
            template <typename Vec>
            static inline __attribute__ ((always_inline)) void run (KernelSet* set) noexcept
            {
                // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: rounded before the addition, the last
                // term is lost. Read through volatile, so that nothing is folded at compile time.
                volatile double x = 1.0 + 0x1p-30;
                volatile double z = -(1.0 + 0x1p-29);
                const Vec a = Vec {} + x;
                const Vec r = a * a + (Vec {} + z);
                set->lanes = static_cast<int> (sizeof (Vec) / sizeof (double));
                set->fusedMultiplyAdd = r[0] != 0.0;
            }
        };
    }

    void upsample (SimdPath path, int os, const double* taps, const double* x, double* const* out, int count) noexcept
    {
        dispatch<Upsample> (path, os, taps, x, out, count);
    }

    void downsample (SimdPath path, int os, const double* fir, const double* const* wet, double divisor, double* z,
                     int count) noexcept
    {
        if (path == SimdPath::avx2Fma)
            dispatch<Downsample<true>> (path, os, fir, wet, divisor, z, count);
        else
            dispatch<Downsample<false>> (path, os, fir, wet, divisor, z, count);
    }

    void readInput (SimdPath path, const float* x, double* dry, double* scaled, double scale, int count) noexcept
    {
        dispatch<ReadInput<float>> (path, x, dry, scaled, scale, count);
    }

    void readInput (SimdPath path, const double* x, double* dry, double* scaled, double scale, int count) noexcept
    {
        dispatch<ReadInput<double>> (path, x, dry, scaled, scale, count);
    }

    void outputCurve (SimdPath path, const double* c, double lower, double upper, double* x, int count) noexcept
    {
        dispatch<OutputCurve> (path, c, lower, upper, x, count);
    }

    KernelSet kernelSet (SimdPath path) noexcept
    {
        KernelSet set {};
        dispatch<Identify> (path, &set);
        return set;
    }

} // namespace SimdKernels
} // namespace VTA
