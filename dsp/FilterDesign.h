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

// Taps of the oversampling filters: one windowed-sinc low-pass per oversampling factor,
// used as polyphase branches for up-sampling and whole for down-sampling.
namespace FilterDesign
{
    // Order of the filters in host samples (at the oversampled rate it is this times the
    // factor). Each filter is centred half its order in, so up- and down-sampling together
    // delay the wet path by exactly this many host samples at every factor.
    constexpr int hostOrder = 32;
    constexpr int maxOversampling = 4;

    constexpr int filterOrder (int oversampling) { return hostOrder * oversampling; }
    constexpr int downsamplingTaps (int oversampling) { return filterOrder (oversampling) + 1; }
    // Up-sampling taps per phase: the host samples one polyphase branch spans.
    constexpr int tapsPerPhase = hostOrder + 1;
    constexpr int maxDownsamplingTaps = downsamplingTaps (maxOversampling);

    // At 1x the cutoff is the Nyquist frequency, where the sinc vanishes at every tap but the
    // centre, which is 1: both filters are a delay of half the order. What the design holds
    // there beside the centre is only the rounding residue of pi (below 4e-17), so the
    // engine runs them as the delays they are.
    constexpr bool isDelay (int oversampling) { return oversampling == 1; }
    constexpr int delayTap = hostOrder / 2;

    // sin(x) / x, 1 near 0.
    double sinc (double x) noexcept;

    // Dolph-Chebyshev window of 72 dB side-lobe attenuation for a filter of the given even
    // order, evaluated in the time domain at tap n; 0 outside 0..order, 1 at the centre.
    double chebyshevWindow (int n, int order) noexcept;

    // Cutoff in radians per oversampled sample for an oversampling factor of 4, 2 or 1.
    double cutoff (int oversampling) noexcept;

    // Fills up[p * tapsPerPhase + k] for phases p < oversampling (the last tap of phases
    // >= 1 lies beyond the order and is 0) and down[0 .. filterOrder (oversampling)].
    void design (int oversampling, double* up, double* down) noexcept;
}

} // namespace VTA
