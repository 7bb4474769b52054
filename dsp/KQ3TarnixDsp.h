// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/BaseDsp.h"
#include "dsp/FilterDesign.h"
#include "dsp/KQ3TarnixParameterTable.h"
#include "dsp/OutputCurve.h"
#include "dsp/SimdKernels.h"
#include "dsp/RingBufferSet.h"
#include "dsp/SimdPath.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace VTA
{

struct KQ3TarnixDspInternals;

// The product's compressor: a feedback compressor running at 4, 2 or 1 times the host
// rate, with a side-chain input, a fixed latency and a dry path delayed to match. Double
// precision inside; the float entry points convert only on entry and exit.
//
// The fields are the engine's data model, which the set-up, mapping, processing and meter
// code (one file each) read by name; the processor and the editor reach the engine only
// through BaseDsp. What the editor's meter timer reads while audio runs is atomic
// (relaxed: only a recent value counts); the processing works on plain local copies of it.
//
// Its parameter and output slots are those of the parameter table (KQ3TarnixSlots).
class KQ3TarnixDsp : public BaseDsp,
                     public KQ3TarnixSlots
{
public:
    // Capacity of the per-channel state and the per-block scratch.
    static constexpr int maxMainChannels = 8;
    static constexpr int maxInputChannels = 16;

    // Elements of `smoothed` and `targets`.
    enum Smoothed : int
    {
        power, // wet/dry crossfade
        limit, // weighting of the gain cell
        gain, // gain offset
        ratio, // ratio factor
        output, // output gain
        link, // stereo-link blend
        extSc, // detector input blend from main to side-chain
        numSmoothedValues
    };

    // Meter ids of getMeterValue.
    enum MeterId : int
    {
        gainReductionMeter,
        thresholdMeter
    };

    // The wet path's delay through the two oversampling filters, which the dry path matches.
    static constexpr int dryDelayLength = FilterDesign::hostOrder;
    static constexpr int upsamplingHistoryLength = FilterDesign::tapsPerPhase;

    // The wet path runs at this scale between the input and the down-sampler; the dry path
    // is not scaled.
    static constexpr double wetPathScale = 1.260419164186;

    // The detector network: x = ((b - a) extSc + a) g, r = ratio control,
    // q = ((rectifierSlope max(x, 0) - r) + (x - r)) detectorGain + (detectorBias - r) biasScale,
    // t = ((r - q) - kneeOffset) kneeSharpness, i = ln(exp(t) + 1) detectorCurrentScale.
    static constexpr double rectifierSlope = -2.0134228187919465;
    static constexpr double detectorGain = 4.7;
    static constexpr double biasScale = 1.0;
    static constexpr double detectorBias = 7.0;
    static constexpr double detectorCurrentScale = 0.19706827309236946;
    static constexpr double kneeSharpness = 4.98;
    static constexpr double kneeOffset = 0.7;
    static constexpr double stateFloor = -15.0; // lower limit of both control-network states
    // The gain law: g = exp((control controlScale + gain) gainExponentScale), with the
    // channels' exponents blended by Link.
    static constexpr double controlScale = 0.016015530211113807;
    static constexpr double gainExponentScale = 39.119692371628375;

    static constexpr int64_t numSmoothed = numSmoothedValues;

    // Knob taper shared by Ratio, Attack and Output, over a position 0..10.
    static double taper (double position) noexcept;

    explicit KQ3TarnixDsp (const void* owner);
    ~KQ3TarnixDsp() override;

    KQ3TarnixDsp (const KQ3TarnixDsp&) = delete;
    KQ3TarnixDsp& operator= (const KQ3TarnixDsp&) = delete;

    void prepare (double newSampleRate, int newBlockSize, int newNumInputChannels, int newNumOutputChannels) override;
    void setParameter (int slot, float value) override;

    void process (int numSamples, const float* const* inputs, float* const* outputs) override;
    void process (int numSamples, const double* const* inputs, double* const* outputs) override;
    void processBypassed (int numSamples, const float* const* inputs, float* const* outputs) override;
    void processBypassed (int numSamples, const double* const* inputs, double* const* outputs) override;

    double getMeterValue (int meterId) const override;
    double getOutputValue (int outputSlotIndex) const override;

private:
    // The tests and the benchmark's floor read and set the fields through it
    // (dsp/KQ3TarnixDspInternals.h); the engine itself never includes it.
    friend struct KQ3TarnixDspInternals;

    int32_t blockSize = 0;
    double sampleRate = 0.0;
    std::atomic<int32_t> numInputChannels { 0 };
    std::atomic<int32_t> numOutputChannels { 0 };
    // These three and `targets` start from the parameters' defaults (resetParameterState).
    std::atomic<bool> powerOn { false };
    float attackValue = 0.0f;
    float releaseValue = 0.0f;
    double smoothingCoeff = 1.0;
    double smoothed[numSmoothedValues] = {};
    double targets[numSmoothedValues] = {};
    int32_t oversampling = 1;
    double upsamplingFir[FilterDesign::maxOversampling * FilterDesign::tapsPerPhase] = {};
    double downsamplingFir[FilterDesign::maxDownsamplingTaps] = {};
    std::unique_ptr<RingBufferSet> upsamplingDelay = std::make_unique<RingBufferSet>();
    std::unique_ptr<RingBufferSet> downsamplingDelay = std::make_unique<RingBufferSet>();
    std::unique_ptr<RingBufferSet> dryDelay = std::make_unique<RingBufferSet>();
    double releaseState[maxMainChannels] = {};
    std::atomic<double> controlState[maxMainChannels] {};
    double releaseCoeff = 1.0;
    double releaseCouplingCoeff = 1.0;
    double attackCoeff = 1.0;
    double attackCouplingCoeff = 1.0;
    double gainState[maxMainChannels] = {};
    double curveCoefficients[outputCurveOrder + 1] = {};
    double curveInputMin = 0.0;
    double curveInputMax = 0.0;
    double dcBlockState[maxMainChannels] = {};
    double dcBlockB0 = 0.0, dcBlockB1 = 0.0, dcBlockA1 = 0.0;
    double lowPassState[maxMainChannels] = {};
    double lowPassB0 = 0.0, lowPassB1 = 0.0, lowPassA1 = 0.0;

    // Instruction set of the filters: the fastest this processor has; tests set each one.
    SimdPath simdPath = fastestSimdPath();

    static constexpr int maxPhases = FilterDesign::maxOversampling;
    static constexpr int runLength = SimdKernels::maxRun;

    // Working data of one run of host samples, processed stage by stage (process() keeps
    // nothing here from one call to the next: the histories live in the delay sets).
    struct Run
    {
        double power[runLength]; // the smoothed Power value per host sample
        // Unscaled main inputs: the dryDelayLength before the run, then the run's own; the
        // dry path reads them that many samples late.
        double dry[maxMainChannels][dryDelayLength + runLength];
        // Scaled inputs: the up-sampler's history before the run, then the run's own.
        double input[maxInputChannels][FilterDesign::tapsPerPhase - 1 + runLength];
        double upsampled[maxInputChannels][maxPhases][runLength];
        // The detector's input per main channel, blended from main to side-chain by Ext SC.
        double selected[maxMainChannels][maxPhases][runLength];
        // Per phase: the processed oversampled signal of the downHistory host samples
        // before the run, then of the run's own.
        double wet[maxMainChannels][maxPhases][SimdKernels::downHistory + runLength];
        double downsampled[maxMainChannels][runLength];
    };
    Run run {};

    // One run of host samples through the stages, in their order; each keeps to its own
    // samples, so the filters can take several host samples at once.
    template <typename Sample>
    void readInputs (int numIns, int n, const Sample* const* inputs, int start, int count, int numSamples,
                     bool sideChainHeard, bool* historyKept) noexcept;
    void upsampleRun (int numUpsampled, int count) noexcept;
    void selectDetectorInput (int n, int numUpsampled, int count) noexcept;
    template <int fixedChannels>
    void detectAndGainAtOversampling (int n, bool sideChainHeard, int count) noexcept;
    template <int fixedChannels, int phases>
    void detectAndGain (int n, bool sideChainHeard, int count) noexcept;
    // The loop of one or two channels, side by side in vector lanes.
    void pairedChain (int n, int os, bool sideChainHeard, double* values, bool settled, double* release,
                      double* control, double* gainCell, double* lowPass, int count) noexcept;
    void applyOutputCurve (int n, int count) noexcept;
    template <int fixedChannels, typename Sample>
    void downsampleAndMix (int n, Sample* const* outputs, int start, int count) noexcept;
    template <int fixedChannels, bool divide, typename Sample>
    void mixRun (int n, const double* const* z, Sample* const* outputs, int start, int count) noexcept;

    // The filter histories move between the delay sets and the run's linear buffers once
    // per call.
    void loadHistories (int numIns, int n) noexcept;
    void storeHistories (int numIns, int n, int lastCount, int numSamples) noexcept;
    void keepHistories (int numIns, int n, int count) noexcept;

    void setUp();
    void reset() noexcept;
    // The parameter state that the defaults of the parameter table map to.
    void resetParameterState() noexcept;
    // Maps one slot's value into the parameter state; true when the time coefficients
    // depend on it and need updating.
    bool mapParameter (int slot, float value) noexcept;
    void updateTimeCoefficients() noexcept;

    // Channel counts of the last prepare limited to the engine's capacity: nothing beyond
    // them is read or written.
    int activeInputChannels() const noexcept;
    int activeMainChannels() const noexcept;

    template <typename Sample>
    void processSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept;

    template <typename Sample>
    void bypassSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept;
};

} // namespace VTA
