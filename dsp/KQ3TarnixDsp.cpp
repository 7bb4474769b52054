// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, set-up for a configuration, and the reset that every prepare ends with.

#include "dsp/KQ3TarnixDsp.h"

#include "dsp/OutputCurve.h"

#include <cmath>
#include <initializer_list>

namespace VTA
{

namespace
{
    // Samples at the host rate, at every rate: the wet path's delay through the two
    // oversampling filters.
    constexpr int32_t fixedLatency = FilterDesign::hostOrder;

    constexpr double smoothingTime = 0.05; // seconds, applied once per host-rate sample

    // Oversampling keeps the oversampled rate between about 176 and 200 kHz.
    constexpr double fourTimesBelow = 50000.0; // Hz
    constexpr double twiceBelow = 100000.0; // Hz

    constexpr double dcBlockCutoff = 1.026144056040589; // Hz, at the host rate
    constexpr double lowPassCutoff = 31200.0; // Hz, at the oversampled rate

    constexpr auto relaxed = std::memory_order_relaxed;
}

KQ3TarnixDsp::KQ3TarnixDsp (const void* /* owner: the processor; the engine needs nothing of it */)
{
    latency = fixedLatency;
    resetParameterState();
}

KQ3TarnixDsp::~KQ3TarnixDsp() = default;

int KQ3TarnixDsp::activeInputChannels() const noexcept
{
    const int ins = numInputChannels.load (relaxed);
    return ins < 0 ? 0 : (ins > maxInputChannels ? maxInputChannels : ins);
}

int KQ3TarnixDsp::activeMainChannels() const noexcept
{
    const int declared = numOutputChannels.load (relaxed);
    const int outs = declared < 0 ? 0 : (declared > maxMainChannels ? maxMainChannels : declared);
    const int ins = activeInputChannels();
    return ins < outs ? ins : outs;
}

void KQ3TarnixDsp::prepare (double newSampleRate, int newBlockSize, int newNumInputChannels, int newNumOutputChannels)
{
    // Exact on purpose (a NaN rate never compares equal); a changed configuration also
    // returns the parameter state to its start values, which the processor then resends.
    const bool changed = ! (newSampleRate == sampleRate) || newNumInputChannels != numInputChannels.load (relaxed)
        || newNumOutputChannels != numOutputChannels.load (relaxed) || newBlockSize != blockSize;
    if (changed)
    {
        blockSize = newBlockSize;
        sampleRate = newSampleRate;
        numInputChannels.store (newNumInputChannels, relaxed);
        numOutputChannels.store (newNumOutputChannels, relaxed);
        try
        {
            setUp();
        }
        catch (...)
        {
            // An allocation failure leaves the sets sized for the old configuration. Forget
            // the stored one, so that the engine processes nothing and the next prepare,
            // even with the same arguments, runs the whole set-up again.
            blockSize = 0;
            sampleRate = 0.0;
            numInputChannels.store (0, relaxed);
            numOutputChannels.store (0, relaxed);
            throw;
        }
    }
    reset();
}

void KQ3TarnixDsp::setUp()
{
    const double fs = sampleRate;

    smoothingCoeff = onePole (smoothingTime, fs);

    oversampling = fs < fourTimesBelow ? 4 : (fs < twiceBelow ? 2 : 1);
    const double fo = oversampling * fs;

    FilterDesign::design (oversampling, upsamplingFir, downsamplingFir);

    // Each renewal replaces the member at once, so a later allocation failure leaves the
    // engine owning only valid sets.
    const int mains = activeMainChannels();
    RingBufferSet::renew (upsamplingDelay, activeInputChannels(), upsamplingHistoryLength);
    RingBufferSet::renew (downsamplingDelay, mains, FilterDesign::downsamplingTaps (oversampling));
    RingBufferSet::renew (dryDelay, mains, dryDelayLength);

    chebyshevToPolynomial (outputCurveOrder, curveCoefficients);
    findPolynomialExtrema (outputCurveOrder, curveCoefficients, &curveInputMin, &curveInputMax);

    const FirstOrderCoefficients dcBlock = firstOrderHighPass (dcBlockCutoff, fs);
    dcBlockB0 = dcBlock.b0;
    dcBlockB1 = dcBlock.b1;
    dcBlockA1 = dcBlock.a1;
    const FirstOrderCoefficients lowPass = firstOrderLowPass (lowPassCutoff, fo);
    lowPassB0 = lowPass.b0;
    lowPassB1 = lowPass.b1;
    lowPassA1 = lowPass.a1;

    resetParameterState();
    updateTimeCoefficients();
}

void KQ3TarnixDsp::resetParameterState() noexcept
{
    // The processor sends only what differs from the defaults, so the engine starts from
    // their mapping. The time coefficients follow once the rate is known (setUp).
    for (int slot = 0; slot < numSlots; ++slot)
        mapParameter (slot, KQ3TarnixParameterTable::defaultValue (slot));
}

void KQ3TarnixDsp::reset() noexcept
{
    for (int j = 0; j < numSmoothedValues; ++j)
        smoothed[j] = targets[j];

    for (RingBufferSet* set : { upsamplingDelay.get(), downsamplingDelay.get(), dryDelay.get() })
        set->clear();

    for (int c = 0; c < maxMainChannels; ++c)
    {
        lowPassState[c] = 0.0;
        dcBlockState[c] = 0.0;
        releaseState[c] = 0.0;
        controlState[c].store (0.0, relaxed);
    }

    // Entries above the main channels keep their values; they are never read.
    for (int c = 0; c < activeMainChannels(); ++c)
        gainState[c] = 1.0;
}

} // namespace VTA
