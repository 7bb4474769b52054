// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One oversampled step of the detector and gain recurrence for two channels in the lanes of
// one vector, shared by the engine's loop and the benchmark's floor. The equations are the
// engine's; they are grouped so that the few operations that wait for the previous step's
// gain come last:
//   t = ((r - q) - kneeOffset) kneeSharpness with q = ((slope max(x, 0) - r) + (x - r)) dg
//   + (bias - r) bs, r = ratio control and x = a g (g > 0) is t = g P + Q, P from the input
//   alone and Q = ratio controlSlope control + controlOffset, one multiply-add from the
//   control state, both ready before g;
//   the control step takes the softplus times attack and current scale in one multiply-add;
//   the gain exponent ((mean - v) link + v) gs with v = control cs + gain is, per channel,
//   alpha control + beta (the other channel's control) + gamma;
//   after a softplus, the gain is that of the control without it times e^delta, delta the
//   softplus's part of the exponent (see takeSoftplus); where e^delta is 1 + delta, the
//   softplus of each lane takes one multiply-add to the gain.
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

    // Each lane holds the other lane's value: the other channel's.
    inline __attribute__ ((always_inline)) Vec2 otherLanes (Vec2 x) noexcept
    {
        return __builtin_shuffle (x, Bits2 { 1, 0 });
    }

    // What a run keeps fixed.
    struct Constants
    {
        Vec2 rectifierSlope, inputScale, controlSlope, controlOffset;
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
                 both (((1.0 + biasScale) + (detectorGain + detectorGain)) * kneeSharpness),
                 both (-(kneeOffset + detectorBias * biasScale) * kneeSharpness),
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
        const Vec2 other = otherLanes (control);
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

    // One step from each of count states, in place, compiled for the path as the chain is:
    // the two channels of state i are at 2 i and 2 i + 1 of release, control and gainCell,
    // its step's input terms likewise in inputTerm. Plain doubles, so that no caller needs
    // vectors on the heap, where some platforms align less than a vector needs.
    void evaluateSteps (SimdPath path, const Constants& k, const Smoothed& m, const double* inputTerm, double* release,
                        double* control, double* gainCell, int count) noexcept;

    // P of t = g P + Q, from the detector's input a.
    inline __attribute__ ((always_inline)) Vec2 inputTerm (const Constants& k, Vec2 a) noexcept
    {
        return (k.rectifierSlope * larger (a, Vec2 {}) + a) * k.inputScale;
    }

    // After a step, the gain lies within this of exp(alpha control + beta other + gamma) of
    // the new control states, beyond termRoundings units in the last place of those terms'
    // magnitude, which rounding the exponent costs any way of computing it.
    constexpr double stepGainRelativeError = ChainKernels::expRelativeError + 2.0 * 0x1p-52;
    constexpr double termRoundings = 4.0;

    // Within these, the polynomials for e^delta - 1 below leave out less than 2^-56.
    constexpr double linearDeltaLimit = 0x1p-28;
    constexpr double seriesDeltaLimit = 0x1p-18;
    constexpr double pieceDeltaLimit = 0x1p-7;

    // e^delta - 1 for |delta| <= linearDeltaLimit: delta. The series tier takes it expanded
    // into delta's two terms (see takeSoftplus).
    inline __attribute__ ((always_inline)) Vec2 expMinusOneLinear (Vec2 delta) noexcept { return delta; }

    // e^delta - 1 for |delta| <= seriesDeltaLimit: delta + delta^2 / 2.
    inline __attribute__ ((always_inline)) Vec2 expMinusOneTiny (Vec2 delta) noexcept
    {
        return (delta * 0.5) * delta + delta;
    }

    // e^delta - 1 for |delta| <= pieceDeltaLimit, by its Taylor polynomial of degree 6 (in
    // Estrin's scheme).
    inline __attribute__ ((always_inline)) Vec2 expMinusOneSmall (Vec2 delta) noexcept
    {
        const Vec2 delta2 = delta * delta;
        const Vec2 low = (delta * 0.5 + 1.0) * delta;
        const Vec2 high = ((delta * (1.0 / 720.0) + (1.0 / 120.0)) * delta2 + (delta * (1.0 / 24.0) + (1.0 / 6.0)));
        return high * (delta2 * delta) + low;
    }

    // The control and gain after a step whose softplus is sp (0 in the lanes that skip it).
    // The softplus moves the gain's exponent by delta = (alpha sp + beta sp_other) currentStep,
    // so the gain is gainOfRest e^delta: a few multiply-adds after the softplus, where the gain
    // of the new control would wait for another exp. After the series delta is mostly below
    // linearDeltaLimit, after the pieces below pieceDeltaLimit. Where the floor takes part of
    // the step away, or delta lies beyond the polynomials' ranges, the gain of the new control.
    template <bool series>
    inline __attribute__ ((always_inline)) void takeSoftplus (const Constants& k, const Smoothed& m, Vec2 sp, Vec2 rest,
                                                              Vec2 gainOfRest, State& s) noexcept
    {
        const Vec2 control = sp * k.currentStep + rest;
        const Vec2 spOther = otherLanes (sp);
        const Vec2 delta = (m.alpha * k.currentStep) * sp + (m.beta * k.currentStep) * spOther;
        const Vec2 delta2 = delta * delta;
        const Bits2 floored = (rest < k.stateFloor) | (control < k.stateFloor);
        s.control = larger (control, k.stateFloor);
        constexpr double limit = series ? linearDeltaLimit : pieceDeltaLimit;
        if (__builtin_expect (ChainKernels::maskBits (floored | (delta2 > both (limit * limit))) == 0, 1))
        {
            // gainOfRest (1 + expMinusOneLinear (delta)), with delta's two terms taken one
            // after the other.
            if (series)
                s.gainCell = (gainOfRest * (m.alpha * k.currentStep)) * sp
                    + ((gainOfRest * (m.beta * k.currentStep)) * spOther + gainOfRest);
            else
                s.gainCell = expMinusOneSmall (delta) * gainOfRest + gainOfRest;
        }
        else if (series
                 && ChainKernels::maskBits (floored | (delta2 > both (seriesDeltaLimit * seriesDeltaLimit))) == 0)
            s.gainCell = expMinusOneTiny (delta) * gainOfRest + gainOfRest;
        else
            s.gainCell = gainOf (m, s.control);
    }

    inline __attribute__ ((always_inline)) void step (const Constants& k, const Smoothed& m, Vec2 inputTermOfStep,
                                                      State& s) noexcept
    {
        const Vec2 controlTerm = (m.ratio * k.controlSlope) * s.control + k.controlOffset;
        const Vec2 t = s.gainCell * inputTermOfStep + controlTerm;

        // Where both lanes skip the softplus (exactly 0 there), the branch lets the rest of
        // the step run ahead of t. A lane that skips it alone takes 0 times the current step,
        // which is negative: -0, and adding -0 changes nothing.
        const Bits2 skipped = t < both (ChainKernels::softplusSkipBelow);
        const Vec2 d = s.control - s.release;
        s.release = larger ((k.releaseCouplingCoeff * d - k.releaseCoeff * s.release) + s.release, k.stateFloor);
        const Vec2 rest = s.control - k.attackCouplingCoeff * d;
        const Vec2 restFloored = larger (rest, k.stateFloor);
        // The gain of the control without the softplus's part, ready before t.
        const Vec2 gainOfRest = gainOf (m, restFloored);
        if (ChainKernels::maskBits (skipped) == 3)
        {
            s.control = restFloored;
            s.gainCell = gainOfRest;
            return;
        }
        if (ChainKernels::maskBits (t < both (ChainKernels::softplusSeriesBelow)) == 3)
            takeSoftplus<true> (k, m, skipped ? Vec2 {} : ChainKernels::softplusSeries (t), rest, gainOfRest, s);
        else
            takeSoftplus<false> (k, m, skipped ? Vec2 {} : ChainKernels::softplus (t), rest, gainOfRest, s);
    }
} // namespace ChainStep
} // namespace VTA
