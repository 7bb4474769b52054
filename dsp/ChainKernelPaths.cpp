// SPDX-License-Identifier: GPL-3.0-or-later
// The chain kernels on their own, and the gain cell as the chain computes it, on each path,
// built with the chain's options.

#include "dsp/ChainKernels.h"
#include "dsp/ChainStep.h"

namespace VTA
{
namespace ChainKernels
{

    namespace
    {
        // The loop is inlined into the dispatcher's function for the chosen path, so the kernels
        // are built with that path's instructions. The path type goes unnamed because the body is
        // the same for each.
        struct Evaluate
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void run (Kernel kernel, const double* x, double* y,
                                                                    int count) noexcept
            {
                // Elements go through in pairs, and an odd last one is skipped: with count 5, i
                // takes 0 and 2, and y[4] is not written.
                for (int i = 0; i + 1 < count; i += 2)
                {
                    const Vec2 in { x[i], x[i + 1] };
                    // Any kernel value other than exp selects softplus. Both inputs are loaded
                    // before either result is stored, so y may be the same array as x.
                    const Vec2 out = kernel == Kernel::exp ? ChainKernels::exp (in) : ChainKernels::softplus (in);
                    y[i] = out[0];
                    y[i + 1] = out[1];
                }
            }
        };
    }

    // Here count is the number of doubles, whereas evaluateGain and evaluateSteps count pairs.
    void evaluate (SimdPath path, Kernel kernel, const double* x, double* y, int count) noexcept
    {
        SimdDispatch::dispatch<Evaluate> (path, kernel, x, y, count);
    }

} // namespace ChainKernels

namespace ChainStep
{

    namespace
    {
        // Pair i sits at elements 2 * i and 2 * i + 1, so control, exponent and gain each need
        // room for 2 * count doubles.
        struct EvaluateGain
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void run (const Smoothed* m, const double* control,
                                                                    double* exponent, double* gain, int count) noexcept
            {
                for (int i = 0; i < count; ++i)
                {
                    Vec2 y;
                    // One call yields both results: the gain is returned, and the exponent it came
                    // from is written through y.
                    const Vec2 g = gainOf (*m, Vec2 { control[2 * i], control[2 * i + 1] }, &y);
                    for (int lane = 0; lane < 2; ++lane)
                    {
                        exponent[2 * i + lane] = y[lane];
                        gain[2 * i + lane] = g[lane];
                    }
                }
            }
        };
    }

    void evaluateGain (SimdPath path, const Smoothed& m, const double* control, double* exponent, double* gain,
                       int count) noexcept
    {
        SimdDispatch::dispatch<EvaluateGain> (path, &m, control, exponent, gain, count);
    }

    namespace
    {
        // Takes one step for each of count separate states; no pair feeds the next. With count 3,
        // i takes 0, 2 and 4. Running a chain over time means calling again with the arrays this
        // call updated.
        struct EvaluateSteps
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void
                run (const Constants* k, const Smoothed* m, const double* inputTerm, double* release, double* control,
                     double* gainCell, int count) noexcept
            {
                for (int i = 0; i < 2 * count; i += 2)
                {
                    // The initialisers follow the member order of State: release, control, gain
                    // cell.
                    State s { Vec2 { release[i], release[i + 1] },
                              Vec2 { control[i], control[i + 1] },
                              Vec2 { gainCell[i], gainCell[i + 1] } };
                    // The caller supplies the input term ready-made, so the raw input is not seen
                    // here. The step updates s in place.
                    step (*k, *m, Vec2 { inputTerm[i], inputTerm[i + 1] }, s);
                    for (int lane = 0; lane < 2; ++lane)
                    {
                        // The new state overwrites the old, so a caller that needs the starting
                        // values must keep a copy.
                        release[i + lane] = s.release[lane];
                        control[i + lane] = s.control[lane];
                        gainCell[i + lane] = s.gainCell[lane];
                    }
                }
            }
        };
    }

    void evaluateSteps (SimdPath path, const Constants& k, const Smoothed& m, const double* inputTerm, double* release,
                        double* control, double* gainCell, int count) noexcept
    {
        SimdDispatch::dispatch<EvaluateSteps> (path, &k, &m, inputTerm, release, control, gainCell, count);
    }

} // namespace ChainStep
} // namespace VTA
