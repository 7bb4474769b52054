// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VTA
{

// One-pole coefficient for a time constant of tau seconds at the given rate.
double onePole (double tau, double rate) noexcept;

// Coefficients of the engine's first-order filters, both run as y = b0 x + state,
// state = b1 x - a1 y.
struct FirstOrderCoefficients
{
    double b0, b1, a1;
};

// High-pass and low-pass designs; the cutoff is held below 0.995 of the Nyquist frequency.
FirstOrderCoefficients firstOrderHighPass (double cutoff, double rate) noexcept;
FirstOrderCoefficients firstOrderLowPass (double cutoff, double rate) noexcept;

// Taps of the oversampling filters: one windowed-sinc low-pass of order 32 * os, used as
// os polyphase branches of 33 taps for up-sampling and whole for down-sampling.
namespace FilterDesign
{
    constexpr int tapsPerPhase = 33;
    constexpr int maxOversampling = 4;
    constexpr int maxDownsamplingTaps = 32 * maxOversampling + 1;

    // sin(x) / x, 1 near 0.
    double sinc (double x) noexcept;

    // Dolph-Chebyshev window of 72 dB side-lobe attenuation for a filter of the given even
    // order, evaluated in the time domain at tap n; 0 outside 0..order, 1 at the centre.
    double chebyshevWindow (int n, int order) noexcept;

    // Cutoff in radians per oversampled sample for an oversampling factor of 4, 2 or 1.
    double cutoff (int oversampling) noexcept;

    // Fills up[p * 33 + k] for phases p < oversampling (the last tap of phases >= 1 lies
    // beyond the order and is 0) and down[0 .. 32 * oversampling].
    void design (int oversampling, double* up, double* down) noexcept;
}

} // namespace VTA
