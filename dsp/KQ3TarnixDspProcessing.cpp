// SPDX-License-Identifier: GPL-3.0-or-later
// Processing, in runs of up to 128 host samples that pass the stages one after the other.
// Per sample the stages compute exactly what one pass per sample would; only what lies
// outside the feedback loop takes several samples at once. The bypass path shares the dry
// delay. F is the oversampling factor, N = FilterDesign::hostOrder, p a phase, k a host
// sample:
//
//   stage            function               equation
//   dry path         readInputs             dry[k] = x[k - N]  (x unscaled)
//   input scaling    readInputs             s[k] = x[k] wetPathScale
//   up-sampling      upsampleRun            u[p][k] = sum over t = 0..N of up[p][t] s[k - t]
//   detector input   selectDetectorInput    a' = (b - a) extSc + a  (a main, b side-chain)
//   smoothing        detectAndGain          v = (target - v) smoothingCoeff + v, once per k
//   detector         detectAndGain          x = a' g;  i = ln(exp(t) + 1) detectorCurrentScale
//   control network  detectAndGain          see the release and control updates there
//   gain cell        detectAndGain          g = exp(((mean - v) link + v) gainExponentScale)
//   output gain      detectAndGain          o = ((g a - a) limit + a) output
//   low-pass         detectAndGain          y = b0 o + state;  state = b1 o - a1 y
//   output curve     applyOutputCurve       c0 + c1 y + ... + c5 y^5, y clamped to the rise
//   down-sampling    downsampleAndMix       z = sum over j = 0..N F of down[j] h[j] / wetPathScale
//   DC blocker       downsampleAndMix       e = b0 z + state;  state = b1 z - a1 e
//   Power crossfade  downsampleAndMix       out = (e - dry) power + dry
//
// At 1x both filters reduce to a delay of N / 2 host samples (FilterDesign::isDelay).
//
// One or two main channels take smoothing to low-pass in DetectorChain, side by side in
// vector lanes, with the same equations.

#include "dsp/KQ3TarnixDsp.h"

#include "dsp/ChainKernels.h"
#include "dsp/DetectorChain.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace VTA
{

namespace
{
    // Below this, exp(t) + 1 rounds to exactly 1 and the softplus is exactly 0.
    constexpr double softplusCutoff = ChainKernels::softplusSkipBelow;

    constexpr int upTaps = FilterDesign::tapsPerPhase;
    constexpr int upHistory = upTaps - 1;
    constexpr int downHistory = SimdKernels::downHistory;

    using SimdKernels::inputLimit;

    // Upstream NaN or infinity would stay in the feedback states for good: treat it as
    // silence on entry, and keep everything else within the float range.
    // Without branches, so that the input loops run in vectors.
    double readInput (double d) noexcept
    {
        const double limited = d > inputLimit ? inputLimit : (d < -inputLimit ? -inputLimit : d);
        return std::fabs (d) <= DBL_MAX ? limited : 0.0;
    }

    // Every finite float lies within the limit.
    double readInput (float x) noexcept
    {
        const double d = static_cast<double> (x);
        return std::fabs (d) <= inputLimit ? d : 0.0;
    }

    double larger (double a, double b) noexcept { return a > b ? a : b; }

    // While Ext SC stays exactly off for the whole run, the side-chain is multiplied by 0
    // and the blend (b - a) * 0 + a gives a (the input limit keeps b finite; only the sign
    // of a zero may differ, which changes nothing after it).
    bool sideChainIsHeard (double smoothedExtSc, double targetExtSc) noexcept
    {
        return ! (smoothedExtSc == 0.0 && targetExtSc == 0.0);
    }

    int smallest (int a, int b, int c) noexcept
    {
        const int ab = a < b ? a : b;
        return ab < c ? ab : c;
    }

    // s = (target - s) c + s, once per host sample.
    inline double smoothStep (double target, double value, double coeff) noexcept
    {
        return (target - value) * coeff + value;
    }

    // y = b0 x + state; state = b1 x - a1 y.
    inline double firstOrder (double b0, double b1, double a1, double& state, double x) noexcept
    {
        const double y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }
}

void KQ3TarnixDsp::process (int numSamples, const float* const* inputs, float* const* outputs)
{
    processSamples (numSamples, inputs, outputs);
}

void KQ3TarnixDsp::process (int numSamples, const double* const* inputs, double* const* outputs)
{
    processSamples (numSamples, inputs, outputs);
}

void KQ3TarnixDsp::processBypassed (int numSamples, const float* const* inputs, float* const* outputs)
{
    bypassSamples (numSamples, inputs, outputs);
}

void KQ3TarnixDsp::processBypassed (int numSamples, const double* const* inputs, double* const* outputs)
{
    bypassSamples (numSamples, inputs, outputs);
}

template <typename Sample>
void KQ3TarnixDsp::bypassSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    // Only the channels that own a dry line are delayed; that is every output channel
    // within the engine's capacity.
    const int outs = numOutputChannels.load (std::memory_order_relaxed);
    const int channels = outs < dryDelay->numChannels ? outs : dryDelay->numChannels;
    if (channels < 1 || numSamples < 1)
        return;

    for (int k = 0; k < numSamples; ++k)
        for (int c = 0; c < channels; ++c)
        {
            const double x = readInput (inputs[c][k]);
            const double delayed = dryDelay->delayed (c);
            dryDelay->push (c, x);
            outputs[c][k] = static_cast<Sample> (delayed);
        }
}

template <typename Sample>
void KQ3TarnixDsp::processSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    if (numSamples < 1)
        return;

    // Bounded by the sets too, so that even a prepare cut short by an allocation failure
    // leaves nothing to read or write beyond the lines that exist.
    const int numIns = smallest (activeInputChannels(), upsamplingDelay->numChannels, maxInputChannels);
    int n = smallest (activeMainChannels(), downsamplingDelay->numChannels, dryDelay->numChannels);
    if (downsamplingDelay->length != FilterDesign::downsamplingTaps (oversampling) || upsamplingDelay->length != upTaps)
        n = 0;

    loadHistories (numIns, n);
    // Whether the run's buffer holds each input's N samples before the run.
    bool historyKept[maxInputChannels];
    for (bool& kept : historyKept)
        kept = true;
    int count = 0;
    for (int start = 0; start < numSamples; start += count)
    {
        count = numSamples - start < runLength ? numSamples - start : runLength;
        if (start > 0)
            keepHistories (numIns, n, runLength);

        // Only the main channels and their side-chains reach the detector. A side-chain
        // that is not heard is neither up-sampled (its history is still kept) nor blended.
        const bool sideChainHeard = sideChainIsHeard (smoothed[extSc], targets[extSc]);
        readInputs (numIns, n, inputs, start, count, numSamples, sideChainHeard, historyKept);
        const int rowsRead = sideChainHeard ? 2 * n : n;
        const int numUpsampled = numIns < rowsRead ? numIns : rowsRead;
        upsampleRun (numUpsampled, count);
        if (sideChainHeard)
            selectDetectorInput (n, numUpsampled, count);

        // Fixed channel counts let the compiler keep the recurrences' states in registers.
        if (n == 2)
        {
            detectAndGainAtOversampling<2> (n, sideChainHeard, count);
            applyOutputCurve (n, count);
            downsampleAndMix<2> (n, outputs, start, count);
        }
        else if (n == 1)
        {
            detectAndGainAtOversampling<1> (n, sideChainHeard, count);
            applyOutputCurve (n, count);
            downsampleAndMix<1> (n, outputs, start, count);
        }
        else
        {
            detectAndGainAtOversampling<0> (n, sideChainHeard, count);
            applyOutputCurve (n, count);
            downsampleAndMix<0> (n, outputs, start, count);
        }
    }
    storeHistories (numIns, n, count, numSamples);
}

// The factor as a template argument, so that the phase loops unroll.
template <int fixedChannels>
void KQ3TarnixDsp::detectAndGainAtOversampling (int n, bool sideChainHeard, int count) noexcept
{
    if (oversampling == 4)
        detectAndGain<fixedChannels, 4> (n, sideChainHeard, count);
    else if (oversampling == 2)
        detectAndGain<fixedChannels, 2> (n, sideChainHeard, count);
    else
        detectAndGain<fixedChannels, 1> (n, sideChainHeard, count);
}

void KQ3TarnixDsp::loadHistories (int numIns, int n) noexcept
{
    // Up-sampling: the run of N + 1 ends with the newest; the filter needs the last N.
    for (int i = 0; i < numIns; ++i)
        std::memcpy (run.input[i], upsamplingDelay->run (i) + 1, upHistory * sizeof (double));

    // Dry path: the N values before the run, oldest first.
    for (int c = 0; c < n; ++c)
        std::memcpy (run.dry[c], dryDelay->run (c), dryDelayLength * sizeof (double));

    // Down-sampling: run entry m, oldest first, is phase (m + F - 1) % F of host sample
    // (m + F - 1) / F, counted from downHistory host samples back.
    const int os = oversampling;
    const int length = downsamplingDelay->length;
    for (int c = 0; c < n; ++c)
    {
        // Phase and host sample counted along, without a division per value.
        const double* const history = downsamplingDelay->run (c);
        int phase = os - 1, sample = 0;
        for (int m = 0; m < length; ++m)
        {
            run.wet[c][phase][sample] = history[m];
            if (++phase == os)
                phase = 0, ++sample;
        }
    }
}

void KQ3TarnixDsp::keepHistories (int numIns, int n, int count) noexcept
{
    for (int i = 0; i < numIns; ++i)
        std::memmove (run.input[i], run.input[i] + count, upHistory * sizeof (double));
    for (int c = 0; c < n; ++c)
    {
        std::memmove (run.dry[c], run.dry[c] + count, dryDelayLength * sizeof (double));
        for (int p = 0; p < oversampling; ++p)
            std::memmove (run.wet[c][p], run.wet[c][p] + count, downHistory * sizeof (double));
    }
}

void KQ3TarnixDsp::storeHistories (int numIns, int n, int lastCount, int numSamples) noexcept
{
    // The last run's buffers hold at least the last N + 1 inputs and the last N F + 1
    // oversampled values, which is all the sets keep.
    for (int i = 0; i < numIns; ++i)
    {
        const int kept = numSamples < upTaps ? numSamples : upTaps;
        upsamplingDelay->pushRecent (i, run.input[i] + upHistory + lastCount - kept, numSamples);
    }

    for (int c = 0; c < n; ++c)
    {
        const int kept = numSamples < dryDelayLength ? numSamples : dryDelayLength;
        dryDelay->pushRecent (c, run.dry[c] + dryDelayLength + lastCount - kept, numSamples);
    }

    const int os = oversampling;
    const int length = downsamplingDelay->length;
    double recent[FilterDesign::maxDownsamplingTaps];
    for (int c = 0; c < n; ++c)
    {
        // Oversampled value M (M = F i + p, host sample i of the last run's buffer).
        const int first = os * (downHistory + lastCount) - length;
        int phase = first % os, sample = first / os;
        for (int m = 0; m < length; ++m)
        {
            recent[m] = run.wet[c][phase][sample];
            if (++phase == os)
                phase = 0, ++sample;
        }
        const int64_t pushes = static_cast<int64_t> (numSamples) * os;
        downsamplingDelay->pushRecent (c, recent + (pushes < length ? length - pushes : 0), pushes);
    }
}

template <typename Sample>
void KQ3TarnixDsp::readInputs (int numIns, int n, const Sample* const* inputs, int start, int count, int numSamples,
                               bool sideChainHeard, bool* historyKept) noexcept
{
    // Dry path and input scaling of the main channels in one pass: the unscaled input, read
    // dryDelayLength samples later, and s = x wetPathScale into the up-sampler.
    for (int c = 0; c < n; ++c)
        SimdKernels::readInput (simdPath,
                                inputs[c] + start,
                                run.dry[c] + dryDelayLength,
                                run.input[c] + upHistory,
                                wetPathScale,
                                count);

    // A side-chain channel that this run does not hear is read only where a later run or
    // call up-samples it: the call's last run reads the last N + 1 samples, and a later run of
    // the call that hears it reads the N before it again.
    const bool lastRun = start + count == numSamples;
    for (int i = n; i < numIns; ++i)
    {
        const bool heard = sideChainHeard && i < 2 * n;
        if (! heard && ! lastRun)
        {
            historyKept[i] = false;
            continue;
        }
        const int unkept = historyKept[i] ? 0 : -upHistory;
        const int from = heard ? unkept : (count - upTaps > unkept ? count - upTaps : unkept);
        SimdKernels::readInput (simdPath,
                                inputs[i] + start + from,
                                nullptr,
                                run.input[i] + upHistory + from,
                                wetPathScale,
                                count - from);
        historyKept[i] = true;
    }
}

void KQ3TarnixDsp::upsampleRun (int numUpsampled, int count) noexcept
{
    // Up-sampling: phase p of a host sample is the N + 1 taps of branch p over the scaled
    // input and the N before it; at 1x the input N / 2 samples back.
    if (FilterDesign::isDelay (oversampling))
    {
        for (int i = 0; i < numUpsampled; ++i)
            std::memcpy (run.upsampled[i][0],
                         run.input[i] + upHistory - FilterDesign::delayTap,
                         static_cast<size_t> (count) * sizeof (double));
        return;
    }
    for (int i = 0; i < numUpsampled; ++i)
    {
        double* const out[maxPhases] = { run.upsampled[i][0],
                                         run.upsampled[i][1],
                                         run.upsampled[i][2],
                                         run.upsampled[i][3] };
        SimdKernels::upsample (simdPath, oversampling, upsamplingFir, run.input[i], out, count);
    }
}

void KQ3TarnixDsp::selectDetectorInput (int n, int numUpsampled, int count) noexcept
{
    // Detector input: a' = (b - a) extSc + a, with the smoothed Ext SC value of each host
    // sample (the same steps as the smoothing of the detector pass).
    double blend = smoothed[extSc];
    for (int k = 0; k < count; ++k)
    {
        blend = smoothStep (targets[extSc], blend, smoothingCoeff);
        for (int c = 0; c < n; ++c)
            for (int p = 0; p < oversampling; ++p)
            {
                const double a = run.upsampled[c][p][k];
                // A side-chain channel that does not exist reads as silence.
                const double b = n + c < numUpsampled ? run.upsampled[n + c][p][k] : 0.0;
                run.selected[c][p][k] = (b - a) * blend + a;
            }
    }
}

template <int fixedChannels, int phases>
void KQ3TarnixDsp::detectAndGain (int numMain, bool sideChainHeard, int count) noexcept
{
    const int n = fixedChannels > 0 ? fixedChannels : numMain;
    constexpr int os = phases;
    const double invN = n > 0 ? 1.0 / n : 0.0;

    double release[maxMainChannels], control[maxMainChannels], gainCell[maxMainChannels], lowPass[maxMainChannels];
    const double* selected[maxMainChannels][maxPhases];
    for (int c = 0; c < n; ++c)
    {
        release[c] = releaseState[c];
        control[c] = controlState[c].load (std::memory_order_relaxed);
        gainCell[c] = gainState[c];
        lowPass[c] = lowPassState[c];
        for (int p = 0; p < os; ++p)
            selected[c][p] = sideChainHeard ? run.selected[c][p] : run.upsampled[c][p];
    }

    // Smoothing, once per host sample, for all its phases: v = (target - v) smoothingCoeff + v.
    // Once that gives v back exactly for every value, it does so for good.
    double values[numSmoothedValues];
    bool settled = true;
    for (int j = 0; j < numSmoothedValues; ++j)
    {
        values[j] = smoothed[j];
        const double next = smoothStep (targets[j], values[j], smoothingCoeff);
        settled = settled && std::memcmp (&next, &values[j], sizeof (double)) == 0;
    }

    if (n == 1 || n == 2)
        pairedChain (n, os, sideChainHeard, values, settled, release, control, gainCell, lowPass, count);
    else
        for (int k = 0; k < count; ++k)
        {
            if (! settled)
                for (int j = 0; j < numSmoothedValues; ++j)
                    values[j] = smoothStep (targets[j], values[j], smoothingCoeff);
            run.power[k] = values[power];
            const double ratioK = values[ratio];
            const double gainK = values[gain];
            const double linkK = values[link];
            const double limitK = values[limit];
            const double outputK = values[output];

            for (int p = 0; p < os; ++p)
            {
                // Detector: the selected input behind the previous step's gain drives the
                // control network through a softplus.
                double v[maxMainChannels];
                // The mean of the channels: starting from v[0] rather than 0 + v[0] changes only
                // the sign of a zero mean, which gives the same gain.
                double mean = 0.0;
                for (int c = 0; c < n; ++c)
                {
                    // x = a' g, r = ratio control
                    const double x = selected[c][p][k] * gainCell[c];
                    const double r = ratioK * control[c];
                    // q = ((rectifierSlope max(x, 0) - r) + (x - r)) detectorGain + (detectorBias - r) biasScale
                    const double q = ((rectifierSlope * larger (x, 0.0) - r) + (x - r)) * detectorGain
                        + (detectorBias - r) * biasScale;
                    // t = ((r - q) - kneeOffset) kneeSharpness
                    const double t = ((r - q) - kneeOffset) * kneeSharpness;
                    // i = ln(exp(t) + 1) detectorCurrentScale
                    const double current = t < softplusCutoff
                        ? 0.0
                        : ChainKernels::softplus (ChainKernels::Vec2 { t, t })[0] * detectorCurrentScale;

                    // Control network, from the old states s1 (release) and s2 (control), d = s2 - s1:
                    //   release = max((releaseCouplingCoeff d - releaseCoeff s1) + s1, stateFloor)
                    //   control = max((-attackCoeff i - attackCouplingCoeff d) + s2, stateFloor)
                    const double s1 = release[c];
                    const double s2 = control[c];
                    const double d = s2 - s1;
                    release[c] = larger ((releaseCouplingCoeff * d - releaseCoeff * s1) + s1, stateFloor);
                    control[c] = larger ((-attackCoeff * current - attackCouplingCoeff * d) + s2, stateFloor);

                    // v = control controlScale + gain
                    v[c] = control[c] * controlScale + gainK;
                    mean = c == 0 ? v[c] * invN : mean + v[c] * invN;
                }

                // Gain cell with stereo link, output gain with the Limit weighting, low-pass.
                for (int c = 0; c < n; ++c)
                {
                    const double a = run.upsampled[c][p][k];
                    // g = exp(((mean - v) link + v) gainExponentScale)
                    const double g = ChainKernels::exp (
                        ChainKernels::Vec2 { ((mean - v[c]) * linkK + v[c]) * gainExponentScale, 0.0 })[0];
                    gainCell[c] = g;
                    // o = ((g a - a) limit + a) output
                    const double o = ((g * a - a) * limitK + a) * outputK;
                    run.wet[c][p][downHistory + k] = firstOrder (lowPassB0, lowPassB1, lowPassA1, lowPass[c], o);
                }
            }
        }

    for (int j = 0; j < numSmoothedValues; ++j)
        smoothed[j] = values[j];

    // Published once per run: the meters read the control states meanwhile (relaxed: only a
    // recent value counts).
    for (int c = 0; c < n; ++c)
    {
        releaseState[c] = release[c];
        controlState[c].store (control[c], std::memory_order_relaxed);
        gainState[c] = gainCell[c];
        lowPassState[c] = lowPass[c];
    }
}

void KQ3TarnixDsp::pairedChain (int n, int os, bool sideChainHeard, double* values, bool settled, double* release,
                                double* control, double* gainCell, double* lowPass, int count) noexcept
{
    static_assert (
        sizeof (run.selected) == sizeof (double) * maxMainChannels * maxPhases * DetectorChain::inputRowLength
            && sizeof (run.upsampled[0]) == sizeof (double) * maxPhases * DetectorChain::inputRowLength
            && sizeof (run.wet) == sizeof (double) * maxMainChannels * maxPhases * DetectorChain::wetRowLength,
        "the run's rows are the chain's");
    const DetectorChain::Settings settings {
        rectifierSlope,      detectorGain, biasScale,         detectorBias,         detectorCurrentScale,
        kneeSharpness,       kneeOffset,   releaseCoeff,      releaseCouplingCoeff, attackCoeff,
        attackCouplingCoeff, controlScale, gainExponentScale, stateFloor,           lowPassB0,
        lowPassB1,           lowPassA1,    1.0 / n,           smoothingCoeff,       targets
    };
    DetectorChain::State state {};
    DetectorChain::Signals signals {};
    for (int c = 0; c < n; ++c)
    {
        state.release[c] = release[c];
        state.control[c] = control[c];
        state.gainCell[c] = gainCell[c];
        state.lowPass[c] = lowPass[c];
    }
    signals.selected = sideChainHeard ? run.selected[0][0] : run.upsampled[0][0];
    signals.main = run.upsampled[0][0];
    signals.wet = run.wet[0][0] + downHistory;
    signals.power = run.power;
    DetectorChain::run (simdPath, n, os, &settings, values, settled, &state, &signals, count);
    for (int c = 0; c < n; ++c)
    {
        release[c] = state.release[c];
        control[c] = state.control[c];
        gainCell[c] = state.gainCell[c];
        lowPass[c] = state.lowPass[c];
    }
}

void KQ3TarnixDsp::applyOutputCurve (int n, int count) noexcept
{
    // Clamp and output curve: outside the feedback loop, so a pass of its own. Inside it, even
    // the vector loop of one or two channels, these independent steps take throughput that
    // the loop's own steps turn out to need, and the loop runs slower.
    for (int c = 0; c < n; ++c)
        for (int p = 0; p < oversampling; ++p)
            SimdKernels::outputCurve (simdPath,
                                      curveCoefficients,
                                      curveInputMin,
                                      curveInputMax,
                                      run.wet[c][p] + downHistory,
                                      count);
}

template <int fixedChannels, typename Sample>
void KQ3TarnixDsp::downsampleAndMix (int numMain, Sample* const* outputs, int start, int count) noexcept
{
    const int n = fixedChannels > 0 ? fixedChannels : numMain;
    // Down-sampling over the values pushed before each host sample, then back to the
    // unscaled level: z = sum over j of down[j] h[j] / wetPathScale. At 1x the sum is the
    // value N / 2 host samples back, divided in the loop below.
    const bool delay = FilterDesign::isDelay (oversampling);
    const double* z[maxMainChannels];
    for (int c = 0; c < n; ++c)
        if (delay)
            z[c] = run.wet[c][0] + downHistory - FilterDesign::delayTap;
        else
        {
            const double* const wet[maxPhases] = { run.wet[c][0], run.wet[c][1], run.wet[c][2], run.wet[c][3] };
            SimdKernels::downsample (simdPath,
                                     oversampling,
                                     downsamplingFir,
                                     wet,
                                     wetPathScale,
                                     run.downsampled[c],
                                     count);
            z[c] = run.downsampled[c];
        }

    if (delay)
        mixRun<fixedChannels, true> (n, z, outputs, start, count);
    else
        mixRun<fixedChannels, false> (n, z, outputs, start, count);
}

template <int fixedChannels, bool divide, typename Sample>
void KQ3TarnixDsp::mixRun (int n, const double* const* z, Sample* const* outputs, int start, int count) noexcept
{
    // DC blocker, e = b0 z + state, state = b1 z - a1 e; Power crossfade,
    // out = (e - dry) power + dry. The coefficients are held in locals, since a store to an
    // output could alias them; two channels share the lanes of one vector.
    const double b0 = dcBlockB0, b1 = dcBlockB1, a1 = dcBlockA1;
    if (fixedChannels == 2)
    {
        using ChainKernels::Vec2;
        Vec2 state { dcBlockState[0], dcBlockState[1] };
        for (int k = 0; k < count; ++k)
        {
            Vec2 y { z[0][k], z[1][k] };
            if (divide)
                y = y / wetPathScale;
            const Vec2 e = b0 * y + state;
            state = b1 * y - a1 * e;
            const Vec2 dry { run.dry[0][k], run.dry[1][k] };
            const Vec2 out = (e - dry) * run.power[k] + dry;
            outputs[0][start + k] = static_cast<Sample> (out[0]);
            outputs[1][start + k] = static_cast<Sample> (out[1]);
        }
        dcBlockState[0] = state[0];
        dcBlockState[1] = state[1];
        return;
    }

    for (int c = 0; c < n; ++c)
    {
        double state = dcBlockState[c];
        for (int k = 0; k < count; ++k)
        {
            const double y = divide ? z[c][k] / wetPathScale : z[c][k];
            const double e = firstOrder (b0, b1, a1, state, y);
            const double dry = run.dry[c][k];
            outputs[c][start + k] = static_cast<Sample> ((e - dry) * run.power[k] + dry);
        }
        dcBlockState[c] = state;
    }
}

} // namespace VTA
