// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine's fields, for the tests (and the benchmark's floor) that set or read them
// directly: internals (dsp).controlState[0] and so on. It sits beside the engine so that the
// benchmarks, which see the engine's folder alone, reach it too; no engine source includes it.

#include "dsp/KQ3TarnixDsp.h"

namespace VTA
{

// Each member is a reference bound to the engine field of the same name, so a write takes effect
// in the engine at once and bypasses the mapping and set-up that normally derive it. A copy of
// this object aliases the same engine, and neither may outlive it.
struct KQ3TarnixDspInternals
{
    // Binding reads no value, so this works on an engine that has not been prepared yet.
    explicit KQ3TarnixDspInternals (KQ3TarnixDsp& d)
        : blockSize (d.blockSize), sampleRate (d.sampleRate), numInputChannels (d.numInputChannels),
          numOutputChannels (d.numOutputChannels), powerOn (d.powerOn), attackValue (d.attackValue),
          releaseValue (d.releaseValue), smoothingCoeff (d.smoothingCoeff), smoothed (d.smoothed), targets (d.targets),
          oversampling (d.oversampling), upsamplingFir (d.upsamplingFir), downsamplingFir (d.downsamplingFir),
          upsamplingDelay (d.upsamplingDelay), downsamplingDelay (d.downsamplingDelay), dryDelay (d.dryDelay),
          releaseState (d.releaseState), controlState (d.controlState), releaseCoeff (d.releaseCoeff),
          releaseCouplingCoeff (d.releaseCouplingCoeff), attackCoeff (d.attackCoeff),
          attackCouplingCoeff (d.attackCouplingCoeff), gainState (d.gainState), curveCoefficients (d.curveCoefficients),
          curveInputMin (d.curveInputMin), curveInputMax (d.curveInputMax), dcBlockState (d.dcBlockState),
          dcBlockB0 (d.dcBlockB0), dcBlockB1 (d.dcBlockB1), dcBlockA1 (d.dcBlockA1), lowPassState (d.lowPassState),
          lowPassB0 (d.lowPassB0), lowPassB1 (d.lowPassB1), lowPassA1 (d.lowPassA1), simdPath (d.simdPath)
    {}

    using Channels = double (&)[KQ3TarnixDsp::maxMainChannels];
    using Values = double (&)[KQ3TarnixDsp::numSmoothedValues];

    // prepare compares its arguments with this field, the rate and both channel counts; changing
    // one makes a prepare with the former arguments run the whole set-up again.
    int32_t& blockSize;
    double& sampleRate;
    std::atomic<int32_t>& numInputChannels;
    std::atomic<int32_t>& numOutputChannels;
    std::atomic<bool>& powerOn;
    float& attackValue;
    float& releaseValue;
    double& smoothingCoeff;
    // reset copies targets over these; writing targets alone makes the values glide there during
    // processing.
    Values smoothed;
    Values targets;
    // Must agree with the length of downsamplingDelay: 4 needs 32 * 4 + 1 = 129. On a mismatch
    // process handles no main channel and leaves the outputs unwritten.
    int32_t& oversampling;
    double (&upsamplingFir)[FilterDesign::maxOversampling * FilterDesign::tapsPerPhase];
    double (&downsamplingFir)[FilterDesign::maxDownsamplingTaps];
    // Refers to the owning pointer, not the set, so it stays valid when set-up renews the set.
    std::unique_ptr<RingBufferSet>& upsamplingDelay;
    std::unique_ptr<RingBufferSet>& downsamplingDelay;
    std::unique_ptr<RingBufferSet>& dryDelay;
    Channels releaseState;
    std::atomic<double> (&controlState)[KQ3TarnixDsp::maxMainChannels];
    // Set-up and each finite attack or release setParameter recompute these four coefficients,
    // overwriting values written here.
    double& releaseCoeff;
    double& releaseCouplingCoeff;
    double& attackCoeff;
    double& attackCouplingCoeff;
    Channels gainState;
    double (&curveCoefficients)[outputCurveOrder + 1];
    double& curveInputMin;
    double& curveInputMax;
    Channels dcBlockState;
    double& dcBlockB0;
    double& dcBlockB1;
    double& dcBlockA1;
    Channels lowPassState;
    double& lowPassB0;
    double& lowPassB1;
    double& lowPassA1;
    // prepare leaves this alone, so a chosen path persists across configurations.
    SimdPath& simdPath;
};

inline KQ3TarnixDspInternals internals (KQ3TarnixDsp& dsp) { return KQ3TarnixDspInternals (dsp); }

} // namespace VTA
