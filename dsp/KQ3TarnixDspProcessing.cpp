// Per-sample processing: smoothing, dry delay, up-sampling, the detector and gain cell at
// the oversampled rate, the output curve, down-sampling, DC blocking and the Power
// crossfade; and the bypass path, which shares the dry delay.

#include "dsp/KQ3TarnixDsp.h"

#include "dsp/OutputCurve.h"

#include <cmath>

namespace VTA
{

namespace
{
    // The wet path runs at this scale between the input and the down-sampler; the dry
    // path is not scaled.
    constexpr double wetPathScale = 1.260419164186;

    constexpr double stateFloor = -15.0; // lower limit of both control-network states

    constexpr int maxPhases = FilterDesign::maxOversampling;
    constexpr int upTaps = FilterDesign::tapsPerPhase;

    // Beyond the float range no audio goes, but a double that large overflows in the wet path,
    // and the NaN that follows (0 x inf) would stay in the filter states.
    constexpr double inputLimit = 3.4028234663852886e38; // the largest float

    // Upstream NaN or infinity would stay in the feedback states for good: treat it as
    // silence on entry, and keep everything else within the float range.
    template <typename Sample>
    double readInput (Sample x) noexcept
    {
        const double d = static_cast<double> (x);
        if (! std::isfinite (d))
            return 0.0;
        return d > inputLimit ? inputLimit : (d < -inputLimit ? -inputLimit : d);
    }

    double larger (double a, double b) noexcept { return a > b ? a : b; }

    int smallest (int a, int b, int c) noexcept
    {
        const int ab = a < b ? a : b;
        return ab < c ? ab : c;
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
    const int n = smallest (activeMainChannels(), downsamplingDelay->numChannels, dryDelay->numChannels);
    const int os = oversampling;
    const int downTaps = downsamplingDelay->length;
    const double invN = n > 0 ? 1.0 / n : 0.0;
    // Every input row that is read: the inputs and the side-chain rows n..2n-1, which
    // read as silence when the side-chain channel does not exist.
    const int scratchRows = numIns > 2 * n ? numIns : 2 * n;

    const double* const c = curveCoefficients;

    double u[maxInputChannels][maxPhases];
    double dry[maxMainChannels];
    double v[maxMainChannels];

    // The meters read these while the block runs; work on copies and publish them at the end.
    const double gainScale = gainExponentScale.load (std::memory_order_relaxed);
    double control[maxMainChannels];
    for (int ch = 0; ch < n; ++ch)
        control[ch] = controlState[ch].load (std::memory_order_relaxed);

    for (int k = 0; k < numSamples; ++k)
    {
        for (int j = 0; j < numSmoothedValues; ++j)
            smoothed[j] = (targets[j] - smoothed[j]) * smoothingCoeff + smoothed[j];

        for (int i = 0; i < scratchRows; ++i)
            for (int p = 0; p < maxPhases; ++p)
                u[i][p] = 0.0;

        for (int ch = 0; ch < n; ++ch)
        {
            const double x = readInput (inputs[ch][k]);
            dry[ch] = dryDelay->delayed (ch);
            dryDelay->push (ch, x);
        }

        for (int i = 0; i < numIns; ++i)
        {
            upsamplingDelay->push (i, readInput (inputs[i][k]) * wetPathScale);
            // newest[-t] is the scaled input from t samples ago, t = 0..32.
            const double* const newest = upsamplingDelay->run (i) + (upTaps - 1);
            for (int p = 0; p < os; ++p)
            {
                const double* const taps = upsamplingFir + p * upTaps;
                double sum = 0.0;
                for (int t = 0; t < upTaps; ++t)
                    sum += taps[t] * newest[-t];
                u[i][p] = sum;
            }
        }

        for (int p = 0; p < os && n > 0; ++p)
        {
            double mean = 0.0;
            for (int ch = 0; ch < n; ++ch)
            {
                const double a = u[ch][p];
                const double b = u[n + ch][p];
                const double x = ((b - a) * smoothed[extSc] + a) * gainState[ch];
                const double r = smoothed[ratio] * control[ch];
                const double q = ((rectifierSlope * larger (x, 0.0) - r) + (x - r)) * detectorGain + (detectorBias - r) * biasScale;
                const double t = ((r - q) - kneeOffset) * kneeSharpness;
                const double current = std::log (std::exp (t) + 1.0) * detectorCurrentScale;

                const double s1 = releaseState[ch];
                const double s2 = control[ch];
                const double d = s2 - s1;
                releaseState[ch] = larger ((releaseCouplingCoeff * d - releaseCoeff * s1) + s1, stateFloor);
                control[ch] = larger ((-attackCoeff * current - attackCouplingCoeff * d) + s2, stateFloor);

                v[ch] = control[ch] * controlScale + smoothed[gain];
                mean = mean + v[ch] * invN;
            }

            for (int ch = 0; ch < n; ++ch)
            {
                const double a = u[ch][p];
                const double g = std::exp (((mean - v[ch]) * smoothed[link] + v[ch]) * gainScale);
                gainState[ch] = g;

                const double o = ((g * a - a) * smoothed[limit] + a) * smoothed[output];
                const double y = lowPassB0 * o + lowPassState[ch];
                lowPassState[ch] = lowPassB1 * o - lowPassA1 * y;

                u[ch][p] = evaluateOutputCurve (c, curveInputMin, curveInputMax, y);
            }
        }

        for (int ch = 0; ch < n; ++ch)
        {
            // Tap j reads the value pushed j pushes ago; tap 0 the oldest, which the
            // mirrored run holds at its end.
            const double* const oldest = downsamplingDelay->run (ch) + downTaps;
            double z = 0.0;
            for (int j = 0; j < downTaps; ++j)
                z += downsamplingFir[j] * oldest[-j];

            for (int p = 0; p < os; ++p)
                downsamplingDelay->push (ch, u[ch][p]);

            const double y = z / wetPathScale;
            const double e = dcBlockB0 * y + dcBlockState[ch];
            dcBlockState[ch] = dcBlockB1 * y - dcBlockA1 * e;

            const double out = (e - dry[ch]) * smoothed[power] + dry[ch];
            outputs[ch][k] = static_cast<Sample> (out);
        }
    }

    for (int ch = 0; ch < n; ++ch)
        controlState[ch].store (control[ch], std::memory_order_relaxed);
}

} // namespace VTA
