// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/FilterDesign.h"
#include "dsp/SimdPath.h"

namespace VTA
{

// The stages outside the feedback loop that work sample by sample: the two oversampling
// filters and the output curve, over a run of samples at once, several in the lanes of one
// vector. On the baseline and AVX2 paths every lane adds its products in
// tap order from 0, exactly as one sum per sample would; the FMA path rounds each
// multiply-add once and so differs from them in the last bits, and it adds the
// down-sampling's products in an order of its own (see downsampleSliding).
namespace SimdKernels
{
    // Host samples one call handles at most; count may be anything from 1 to this.
    constexpr int maxRun = 128;
    // The widest step a kernel takes (eight vectors of two lanes, the baseline down-sampling).
    // A run's last step may reach beyond count, never beyond the run's room.
    constexpr int widestStep = 16;
    static_assert (maxRun % widestStep == 0, "a run is a whole number of vector steps");

    // Oversampled history per phase that the down-sampling reads: the host samples one
    // polyphase branch spans.
    constexpr int downHistory = FilterDesign::tapsPerPhase;

    // With N = FilterDesign::hostOrder and T = FilterDesign::tapsPerPhase (N + 1):
    //
    // Up-sampling of one channel: out[p][k] = sum over t = 0..N of taps[p * T + t] *
    // x[N + k - t], for phases p < oversampling and k < count. x holds the N inputs before
    // the run, then the run's own; every out[p] has room for maxRun values.
    void upsample (SimdPath path, int oversampling, const double* taps, const double* x, double* const* out,
                   int count) noexcept;

    // Down-sampling of one channel: z[k] = sum over j = 0..N * oversampling of fir[j] *
    // (the oversampled value pushed j pushes before host sample k; j = 0 the oldest, pushed
    // N * oversampling + 1 before), added in order of j (on the FMA path in another
    // order), then divided by divisor. wet[p][i]
    // is phase p of host sample i - downHistory, relative to the run's first sample; z has
    // room for maxRun values.
    void downsample (SimdPath path, int oversampling, const double* fir, const double* const* wet, double divisor,
                     double* z, int count) noexcept;

    // Beyond the float range no audio goes, but a double that large overflows in the wet path,
    // and the NaN that follows (0 x inf) would stay in the filter states.
    constexpr double inputLimit = 3.4028234663852886e38; // the largest float

    // Input reading of one channel: r = x[k], with NaN and the infinities read as 0 and
    // doubles held within inputLimit; scaled[k] = r scale, and dry[k] = r where dry is
    // given. Only x[0 .. count - 1] is read, and only count values are written.
    void readInput (SimdPath path, const float* x, double* dry, double* scaled, double scale, int count) noexcept;
    void readInput (SimdPath path, const double* x, double* dry, double* scaled, double scale, int count) noexcept;

    // The clamped output curve (see evaluateOutputCurve) over x[0 .. count - 1], in place;
    // x has room for maxRun values.
    void outputCurve (SimdPath path, const double* c, double lower, double upper, double* x, int count) noexcept;

    // What the kernels that a call on `path` runs say of themselves, so that a path wired to
    // another path's kernels shows.
    struct KernelSet
    {
        int lanes; // doubles per vector
        bool fusedMultiplyAdd; // a * b + c rounded once
    };
    KernelSet kernelSet (SimdPath path) noexcept;
}

} // namespace VTA
