// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One oversampled step of the detector and gain recurrence for two channels in the lanes of
// one vector, shared by the engine's loop and the benchmark's floor. The equations are the
// engine's; they are grouped so that the few operations that wait for the previous step's
// gain come last:
//   t = ((r - q) - kneeOffset) kneeSharpness with q = ((slope max(x, 0) - r) + (x - r)) dg
//   + (bias - r) bs and x = a g (g > 0) is t = g P + Q, P from the input alone and Q from
//   the control state, both ready before g;
//   the control step takes the softplus times attack and current scale in one multiply-add;
//   the gain exponent ((mean - v) link + v) gs with v = control cs + gain is, per channel,
//   alpha control + beta (the other channel's control) + gamma.
// This rounds differently from the equations as written, by a few units in the last place
// of each step; the loop stays as close to them as a rounding of its own would.

#include "dsp/ChainKernels.h"
#include "dsp/SimdPath.h"

namespace VTA
{
namespace ChainStep
{
    using ChainKernels::Bits2;
    using ChainKernels::Vec2;

    inline __attribute__ ((always_inline)) Vec2 both (double x) noexcept { return Vec2 { x, x }; }

    using ChainKernels::larger;

    // What a run keeps fixed.
    struct Constants
    {
        Vec2 rectifierSlope, inputScale, ratioOffset, biasScale, detectorBias, doubledGain, kneeSharpness;
        Vec2 releaseCoeff, releaseCouplingCoeff, attackCouplingCoeff, currentStep, stateFloor;
    };

    // detectorGain and the others as the engine holds them.
    inline Constants constantsOf (double rectifierSlope, double detectorGain, double biasScale, double detectorBias,
                                  double detectorCurrentScale, double kneeSharpness, double kneeOffset,
                                  double releaseCoeff, double releaseCouplingCoeff, double attackCoeff,
                                  double attackCouplingCoeff, double stateFloor) noexcept
    {
        return { both (rectifierSlope),
                 both (-detectorGain * kneeSharpness),
                 both (kneeOffset),
                 both (biasScale),
                 both (detectorBias),
                 both (detectorGain + detectorGain),
                 both (kneeSharpness),
                 both (releaseCoeff),
                 both (releaseCouplingCoeff),
                 both (attackCouplingCoeff),
                 both (-attackCoeff * detectorCurrentScale),
                 both (stateFloor) };
    }

    // What changes with the smoothed values, once per host sample.
    struct Smoothed
    {
        Vec2 ratio, alpha, beta, gamma;
        // The same times N / ln 2: the exp's index from the control states directly.
        Vec2 alphaStep, betaStep, gammaStep;
    };

    // For one or two channels (invN 1 or 1/2).
    inline __attribute__ ((always_inline)) Smoothed smoothedOf (int channels, double ratio, double gain, double link,
                                                                double controlScale, double gainScale,
                                                                double invN) noexcept
    {
        const double scale = gainScale * controlScale;
        const double alpha = channels == 1 ? scale : scale * ((1.0 - link) + link * invN);
        const double beta = channels == 1 ? 0.0 : scale * (link * invN);
        const double gamma = gainScale * gain;
        const double step = ChainKernels::tables.expInvStep;
        return { both (ratio),        both (alpha),       both (beta),        both (gamma),
                 both (alpha * step), both (beta * step), both (gamma * step) };
    }

    // The gain cell, g = exp(alpha control + beta other + gamma) per lane, other being the
    // other lane's control; exponentOut, where given, receives that exponent.
    inline __attribute__ ((always_inline))
    Vec2 gainOf (const Smoothed& m, Vec2 control, Vec2* exponentOut = nullptr) noexcept
    {
        const Vec2 other = __builtin_shuffle (control, Bits2 { 1, 0 });
        const Vec2 exponent = m.alpha * control + (m.beta * other + m.gamma);
        if (exponentOut != nullptr)
            *exponentOut = exponent;
        // The rounding shift after the sum of the terms, never inside it (see expShifted).
        const Vec2 shifted = (m.alphaStep * control + (m.betaStep * other + m.gammaStep)) + ChainKernels::roundingShift;
        return ChainKernels::expShifted (exponent, shifted);
    }

    // gainOf over count control pairs (channel 0, then 1), compiled for the path as the chain
    // is, with the exponents it took.
    void evaluateGain (SimdPath path, const Smoothed& m, const double* control, double* exponent, double* gain,
                       int count) noexcept;

    struct State
    {
        Vec2 release, control, gainCell;
    };

    // P of t = g P + Q, from the detector's input a.
    inline __attribute__ ((always_inline)) Vec2 inputTerm (const Constants& k, Vec2 a) noexcept
    {
        return (k.rectifierSlope * larger (a, Vec2 {}) + a) * k.inputScale;
    }

    inline __attribute__ ((always_inline)) void step (const Constants& k, const Smoothed& m, Vec2 inputTermOfStep,
                                                      State& s) noexcept
    {
        const Vec2 r = m.ratio * s.control;
        const Vec2 controlTerm =
            ((r - k.ratioOffset) - ((k.detectorBias - r) * k.biasScale - r * k.doubledGain)) * k.kneeSharpness;
        const Vec2 t = s.gainCell * inputTermOfStep + controlTerm;

        // Where both lanes skip the softplus (exactly 0 there), the branch lets the rest of
        // the step run ahead of t, and the control takes the rest as it is: 0 times the
        // current step, which is negative, is -0, and adding -0 changes nothing.
        const Bits2 skipped = t < both (ChainKernels::softplusSkipBelow);
        const Vec2 d = s.control - s.release;
        s.release = larger ((k.releaseCouplingCoeff * d - k.releaseCoeff * s.release) + s.release, k.stateFloor);
        Vec2 control = s.control - k.attackCouplingCoeff * d;
        if (ChainKernels::maskBits (skipped) != 3)
            control = (skipped ? Vec2 {} : ChainKernels::softplus (t)) * k.currentStep + control;
        s.control = larger (control, k.stateFloor);

        s.gainCell = gainOf (m, s.control);
    }
} // namespace ChainStep
} // namespace VTA
