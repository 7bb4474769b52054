// SPDX-License-Identifier: GPL-3.0-or-later
// The chain kernels on their own, on each path, built with the chain's options.

#include "dsp/ChainKernels.h"

namespace VTA
{
namespace ChainKernels
{

    namespace
    {
        struct Evaluate
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void run (Kernel kernel, const double* x, double* y,
                                                                    int count) noexcept
            {
                for (int i = 0; i + 1 < count; i += 2)
                {
                    const Vec2 in { x[i], x[i + 1] };
                    const Vec2 out = kernel == Kernel::exp ? ChainKernels::exp (in) : ChainKernels::softplus (in);
                    y[i] = out[0];
                    y[i + 1] = out[1];
                }
            }
        };
    }

    void evaluate (SimdPath path, Kernel kernel, const double* x, double* y, int count) noexcept
    {
        SimdDispatch::dispatch<Evaluate> (path, kernel, x, y, count);
    }

} // namespace ChainKernels
} // namespace VTA
