// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/SimdKernels.h"
#include "dsp/SimdPath.h"

namespace VTA
{

// The feedback loop of one or two main channels over a run of host samples: smoothing,
// detector, gain cell and low-pass, the channels side by side in the lanes of one vector,
// with the step of ChainStep.h (the engine's equations, grouped so that little waits for the
// previous gain) and the exp and softplus of ChainKernels.h.
namespace DetectorChain
{
    constexpr int maxChannels = 2;
    constexpr int maxPhases = 4;

    struct Settings
    {
        double rectifierSlope, detectorGain, biasScale, detectorBias, detectorCurrentScale, kneeSharpness, kneeOffset;
        double releaseCoeff, releaseCouplingCoeff, attackCoeff, attackCouplingCoeff, controlScale, gainScale,
            stateFloor;
        double lowPassB0, lowPassB1, lowPassA1;
        double invN; // 1 / number of channels
        double smoothingCoeff;
        const double* targets; // of the smoothed values, indexed as KQ3TarnixDsp::Smoothed
    };

    // Per channel.
    struct State
    {
        double release[maxChannels], control[maxChannels], gainCell[maxChannels], lowPass[maxChannels];
    };

    // Each signal is one block of rows of a fixed length, channel c's phase p the row
    // c maxPhases + p, so that every read and write in the loop finds its place from the
    // sample's index alone.
    constexpr int inputRowLength = SimdKernels::maxRun;
    constexpr int wetRowLength = SimdKernels::downHistory + SimdKernels::maxRun;

    struct Signals
    {
        const double* selected; // the detector's input, rows of inputRowLength
        const double* main; // the up-sampled main input, rows of inputRowLength
        double* wet; // out: the low-passed gain cell output, rows of wetRowLength
        double* power; // out: the smoothed Power per host sample
    };

    // values: the smoothed values, advanced over the run unless settled (smoothing them once
    // more gives them back exactly).
    void run (SimdPath path, int channels, int phases, const Settings* settings, double* values, bool settled,
              State* state, const Signals* signals, int count) noexcept;
}

} // namespace VTA
