// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled once per path (see SimdDispatch.h), always two lanes wide: the chain is bound by
// latency, and wider vectors would only add lanes that have no channel. Built with
// floating-point contraction on, which only the FMA path can use.

#include "dsp/DetectorChain.h"

#include "dsp/ChainKernels.h"
#include "dsp/KQ3TarnixDsp.h"
#include "dsp/SimdDispatch.h"

namespace VTA
{
namespace DetectorChain
{

    namespace
    {
        using ChainKernels::Bits2;
        using ChainKernels::Vec2;
        using Smoothed = KQ3TarnixDsp::Smoothed;

        inline __attribute__ ((always_inline)) Vec2 larger (Vec2 a, Vec2 b) noexcept { return a > b ? a : b; }

        inline __attribute__ ((always_inline)) Vec2 both (double x) noexcept { return Vec2 { x, x }; }

        // The product rounded on its own, never fused into the addition that follows: the
        // smoothing must step exactly as the engine's test of whether it has settled does.
        inline __attribute__ ((always_inline)) double unfused (double product) noexcept
        {
#if defined(__x86_64__) || defined(__i386__)
            asm(""
                : "+x"(product));
#endif
            return product;
        }

        template <int channels, int phases>
        inline __attribute__ ((always_inline)) void chainRun (const Settings& s, double* values, bool settled, State& state, const Signals& io, int count) noexcept
        {
            const Vec2 zero {};
            const Vec2 stateFloor = both (s.stateFloor);
            const Vec2 skipBelow = both (ChainKernels::softplusSkipBelow);
            const Vec2 curveLower = both (s.curveLower), curveUpper = both (s.curveUpper);
            const int last = channels - 1;
            Vec2 release { state.release[0], state.release[last] };
            Vec2 control { state.control[0], state.control[last] };
            Vec2 gainCell { state.gainCell[0], state.gainCell[last] };
            Vec2 lowPass { state.lowPass[0], state.lowPass[last] };

            for (int k = 0; k < count; ++k)
            {
                if (! settled)
                    for (int j = 0; j < KQ3TarnixDsp::numSmoothedValues; ++j)
                        values[j] = unfused ((s.targets[j] - values[j]) * s.smoothingCoeff) + values[j];
                io.power[k] = values[Smoothed::power];
                const double ratioK = values[Smoothed::ratio];
                const double gainK = values[Smoothed::gain];
                const double linkK = values[Smoothed::link];
                const double limitK = values[Smoothed::limit];
                const double outputK = values[Smoothed::output];

                for (int p = 0; p < phases; ++p)
                {
                    const Vec2 x = Vec2 { io.selected[0][p][k], io.selected[last][p][k] } * gainCell;
                    const Vec2 r = ratioK * control;
                    const Vec2 q = ((s.rectifierSlope * larger (x, zero) - r) + (x - r)) * s.detectorGain + (s.detectorBias - r) * s.biasScale;
                    const Vec2 t = ((r - q) - s.kneeOffset) * s.kneeSharpness;

                    // Where both lanes skip the softplus, the branch lets the rest of the step
                    // run ahead of t.
                    const Bits2 skipped = t < skipBelow;
                    Vec2 current = zero;
                    if (ChainKernels::maskBits (skipped) != 3)
                        current = skipped ? zero : ChainKernels::softplus (t) * s.detectorCurrentScale;

                    const Vec2 d = control - release;
                    release = larger ((s.releaseCouplingCoeff * d - s.releaseCoeff * release) + release, stateFloor);
                    control = larger ((-s.attackCoeff * current - s.attackCouplingCoeff * d) + control, stateFloor);

                    const Vec2 v = control * s.controlScale + gainK;
                    Vec2 mean;
                    if (channels == 2)
                    {
                        const Vec2 share = v * s.invN;
                        mean = both (share[0] + share[1]);
                    }
                    else
                        mean = both (v[0] * s.invN);

                    const Vec2 g = ChainKernels::exp (((mean - v) * linkK + v) * s.gainScale);
                    gainCell = g;
                    const Vec2 a { io.main[0][p][k], io.main[last][p][k] };
                    const Vec2 o = ((g * a - a) * limitK + a) * outputK;
                    const Vec2 y = s.lowPassB0 * o + lowPass;
                    lowPass = s.lowPassB1 * o - s.lowPassA1 * y;

                    // The clamped output curve: no part of the loop waits for it, so it takes
                    // what the chain leaves of the processor's throughput.
                    const Vec2 in = y > curveUpper ? curveUpper : (y < curveLower ? curveLower : y);
                    const Vec2 in2 = in * in;
                    const Vec2 in3 = in2 * in;
                    const Vec2 in4 = in3 * in;
                    const Vec2 in5 = in4 * in;
                    const double* const c = s.curve;
                    const Vec2 shaped = c[0] + c[1] * in + c[2] * in2 + c[3] * in3 + c[4] * in4 + c[5] * in5;
                    io.wet[0][p][k] = shaped[0];
                    if (channels == 2)
                        io.wet[1][p][k] = shaped[1];
                }
            }

            for (int c = 0; c < channels; ++c)
            {
                state.release[c] = release[c];
                state.control[c] = control[c];
                state.gainCell[c] = gainCell[c];
                state.lowPass[c] = lowPass[c];
            }
        }

        template <int channels, int phases>
        struct Chain
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void run (const Settings* s, double* values, bool settled, State* state, const Signals* io, int count) noexcept
            {
                chainRun<channels, phases> (*s, values, settled, *state, *io, count);
            }
        };

        template <int channels>
        void runAt (SimdPath path, int phases, const Settings* s, double* values, bool settled, State* state, const Signals* io, int count) noexcept
        {
            if (phases == 4)
                SimdDispatch::dispatch<Chain<channels, 4>> (path, s, values, settled, state, io, count);
            else if (phases == 2)
                SimdDispatch::dispatch<Chain<channels, 2>> (path, s, values, settled, state, io, count);
            else
                SimdDispatch::dispatch<Chain<channels, 1>> (path, s, values, settled, state, io, count);
        }
    }

    void run (SimdPath path, int channels, int phases, const Settings* s, double* values, bool settled, State* state, const Signals* io, int count) noexcept
    {
        if (channels == 2)
            runAt<2> (path, phases, s, values, settled, state, io, count);
        else
            runAt<1> (path, phases, s, values, settled, state, io, count);
    }

} // namespace DetectorChain
} // namespace VTA
