// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled once per path (see SimdDispatch.h), always two lanes wide: the chain is bound by
// latency, and wider vectors would only add lanes that have no channel. Built with
// floating-point contraction on, which only the FMA path can use.

#include "dsp/DetectorChain.h"

#include "dsp/ChainStep.h"
#include "dsp/KQ3TarnixDsp.h"
#include "dsp/SimdDispatch.h"

namespace VTA
{
namespace DetectorChain
{

    namespace
    {
        using ChainKernels::Vec2;
        using ChainStep::both;
        using Smoothed = KQ3TarnixDsp::Smoothed;

        // Runs the feedback loop for a compile-time number of channels and phases, so the phase
        // loop and channel tests are settled by the compiler. State is loaded into vectors,
        // carried through the run and stored back at the end; values is advanced in place when
        // settled is false. The count must not exceed inputRowLength, or k would run on into the
        // next phase's row.
        template <int channels, int phases>
        inline __attribute__ ((always_inline)) void chainRun (const Settings& s, double* values, bool settled,
                                                              State& state, const Signals& io, int count) noexcept
        {
            // Settings stay fixed for the run, so their products are formed once here and not in
            // the loop.
            const ChainStep::Constants constants = ChainStep::constantsOf (s.rectifierSlope,
                                                                           s.detectorGain,
                                                                           s.biasScale,
                                                                           s.detectorBias,
                                                                           s.detectorCurrentScale,
                                                                           s.kneeSharpness,
                                                                           s.kneeOffset,
                                                                           s.releaseCoeff,
                                                                           s.releaseCouplingCoeff,
                                                                           s.attackCoeff,
                                                                           s.attackCouplingCoeff,
                                                                           s.stateFloor);
            // With one channel, last is 0 and both lanes load channel 0. Lane 1 then repeats lane
            // 0 throughout, and smoothedOf sets beta to 0, so the copy adds nothing to the gain.
            const int last = channels - 1;
            ChainStep::State chain { Vec2 { state.release[0], state.release[last] },
                                     Vec2 { state.control[0], state.control[last] },
                                     Vec2 { state.gainCell[0], state.gainCell[last] } };
            // One stored value per channel is all this first-order filter needs: it holds b1 o -
            // a1 y of the previous oversampled step.
            Vec2 lowPass { state.lowPass[0], state.lowPass[last] };
            // In locals: the stores to the signals could alias the settings.
            const double lowPassB0 = s.lowPassB0, lowPassB1 = s.lowPassB1, lowPassA1 = s.lowPassA1;
            // The distance between channels always spans maxPhases rows, even when fewer phases
            // run. With phases 2, channel 1 still starts at row 4 and rows 2 and 3 go unread.
            constexpr int inputChannel = maxPhases * inputRowLength, wetChannel = maxPhases * wetRowLength;
            const double* const selected = io.selected;
            const double* const main = io.main;
            double* const wet = io.wet;
            double* const power = io.power;

            // Reads values at the time of the call, through the pointer. It has to be called again
            // after each smoothing step, or the gain would keep following the old control values.
            const auto smoothedNow = [&s, values] {
                return ChainStep::smoothedOf (channels,
                                              values[Smoothed::ratio],
                                              values[Smoothed::gain],
                                              values[Smoothed::link],
                                              s.controlScale,
                                              s.gainScale,
                                              s.invN);
            };
            // Settled, the values are those of the whole run.
            ChainStep::Smoothed smoothedK = smoothedNow();
            // o = ((g a - a) limit + a) output is g (a gainShare) + a dryShare, one multiply-add
            // after g, whose wait it would otherwise lengthen by three operations.
            const auto gainShareOf = [values] { return values[Smoothed::limit] * values[Smoothed::output]; };
            // With limit 0.25 and output 2, the gain share is 0.5 and the dry share 1.5, so g = 1
            // gives back 2 a, the plain output level.
            const auto dryShareOf = [values] { return (1.0 - values[Smoothed::limit]) * values[Smoothed::output]; };
            double powerK = values[Smoothed::power], gainShareK = gainShareOf(), dryShareK = dryShareOf();

            // One pass per host sample. Neither loop can be reordered, since each step needs the
            // gain and control left by the one before.
            for (int k = 0; k < count; ++k)
            {
                // Smoothing moves once per host sample, ahead of its phases, so all phases of a
                // sample share the same values. Everything derived from values must be refreshed
                // in this block.
                if (! settled)
                {
                    // The product rounded on its own: the smoothing must step exactly as the
                    // engine's test of whether it has settled does.
                    for (int j = 0; j < KQ3TarnixDsp::numSmoothedValues; ++j)
                        values[j] = SimdDispatch::opaque ((s.targets[j] - values[j]) * s.smoothingCoeff) + values[j];
                    smoothedK = smoothedNow();
                    powerK = values[Smoothed::power];
                    gainShareK = gainShareOf();
                    dryShareK = dryShareOf();
                }
                // Written on settled runs too, so the caller gets a power value for each host
                // sample either way.
                power[k] = powerK;

                for (int p = 0; p < phases; ++p)
                {
                    // Sample k of phase p, counted from the start of a channel's block. For p = 1
                    // and k = 5 that is inputRowLength + 5.
                    const int at = p * inputRowLength + k;
                    const Vec2 input =
                        ChainStep::inputTerm (constants, Vec2 { selected[at], selected[last * inputChannel + at] });
                    // The detector works with the gain left by the previous step, then chain is
                    // updated in place. The gain read below is therefore the new one, applied to
                    // the main input of this same step.
                    ChainStep::step (constants, smoothedK, input, chain);

                    const Vec2 g = chain.gainCell;
                    const Vec2 a { main[at], main[last * inputChannel + at] };
                    const Vec2 o = g * (a * gainShareK) + a * dryShareK;
                    // Uses lowPass as the previous step left it, so the output has to be taken
                    // before the state is replaced.
                    const Vec2 y = lowPassB0 * o + lowPass;
                    // b1 o apart, so that the multiply-add left takes a1 y, which waits for y.
                    lowPass = SimdDispatch::opaque (lowPassB1 * o) - lowPassA1 * y;
                    // Output rows are wetRowLength long, not inputRowLength, so the index at
                    // cannot be reused here. Lane 1 is stored only for two channels, as otherwise
                    // it is a copy with no row of its own.
                    wet[p * wetRowLength + k] = y[0];
                    if (channels == 2)
                        wet[wetChannel + p * wetRowLength + k] = y[1];
                }
            }

            // Only lanes with a channel go back, leaving the second entry of a one-channel state
            // untouched. With count 0 the stored state is what was loaded.
            for (int ch = 0; ch < channels; ++ch)
            {
                state.release[ch] = chain.release[ch];
                state.control[ch] = chain.control[ch];
                state.gainCell[ch] = chain.gainCell[ch];
                state.lowPass[ch] = lowPass[ch];
            }
        }

        // Wraps chainRun in a type, the form in which dispatch takes the work. The path's type
        // argument is unnamed because the loop is written the same for each path.
        template <int channels, int phases>
        struct Chain
        {
            template <typename>
            static inline __attribute__ ((always_inline)) void run (const Settings* s, double* values, bool settled,
                                                                    State* state, const Signals* io, int count) noexcept
            {
                chainRun<channels, phases> (*s, values, settled, *state, *io, count);
            }
        };

        // Turns the run-time phase count into a template argument. A count other than 4 or 2 runs
        // as a single phase.
        template <int channels>
        void runAt (SimdPath path, int phases, const Settings* s, double* values, bool settled, State* state,
                    const Signals* io, int count) noexcept
        {
            if (phases == 4)
                SimdDispatch::dispatch<Chain<channels, 4>> (path, s, values, settled, state, io, count);
            else if (phases == 2)
                SimdDispatch::dispatch<Chain<channels, 2>> (path, s, values, settled, state, io, count);
            else
                SimdDispatch::dispatch<Chain<channels, 1>> (path, s, values, settled, state, io, count);
        }
    }

    // Picks the channel count in the same way; a number other than 2 is handled as one channel.
    void run (SimdPath path, int channels, int phases, const Settings* s, double* values, bool settled, State* state,
              const Signals* io, int count) noexcept
    {
        if (channels == 2)
            runAt<2> (path, phases, s, values, settled, state, io, count);
        else
            runAt<1> (path, phases, s, values, settled, state, io, count);
    }

} // namespace DetectorChain
} // namespace VTA
