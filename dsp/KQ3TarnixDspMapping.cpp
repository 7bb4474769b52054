// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter slots to engine quantities: switch targets, the gain offset, the ratio
// factor, the output gain and the detector's time coefficients.

#include "dsp/KQ3TarnixDsp.h"

#include <cmath>

namespace VTA
{

namespace
{
    constexpr int taperPoints = 11;
    constexpr double taperTable[taperPoints] = {
        0.0, 0.011, 0.035, 0.068, 0.101, 0.143, 0.258, 0.479, 0.703, 0.909, 1.0
    };
    constexpr double maxTaperPosition = taperPoints - 1;

    // Gain: a +-7 V control swing through 2 k / 33 k, scaled into the gain exponent.
    constexpr double gainSwing = 14.0;
    constexpr double gainOffset = 7.0;
    constexpr double gainResistor = 2000.0;
    constexpr double gainSense = 33.0;
    constexpr double gainDivisor = 4945200.0;

    // Ratio: a 10 k taper pot in series with 22 ohms, over the total of 11022 ohms.
    constexpr double ratioPot = 10000.0;
    constexpr double ratioSeries = 22.0;
    constexpr double ratioTotal = 11022.0;

    // Output: a 10 k taper pot feeding a 1 k / 3.3 k network.
    constexpr double outputPot = 10000.0;
    constexpr double outputSeries = 1000.0;
    constexpr double outputShunt = 3300.0;

    // Detector RC network: resistances in ohms, capacitances in farads.
    constexpr double releaseResistorSpan = 1000000.0;
    constexpr double releaseResistorMin = 100000.0;
    constexpr double releaseCapacitor = 9.89e-7;
    constexpr double attackPot = 10000.0;
    constexpr double attackResistorMin = 100.0;
    constexpr double attackCapacitor = 1.035e-6;
    constexpr double couplingResistor = 68000.0;

    constexpr float switchThreshold = 0.5f; // on strictly above

    // Knob position 0..10 from a normalised value, clamped.
    double position (double v) noexcept
    {
        const double p = maxTaperPosition * v;
        return v > 1.0 ? maxTaperPosition : (v < 0.0 ? 0.0 : p);
    }

    double switchTarget (float value) noexcept { return value > switchThreshold ? 1.0 : 0.0; }
}

double KQ3TarnixDsp::taper (double p) noexcept
{
    // The negated test also catches a NaN position, which must not index the table.
    if (! (p > 0.0))
        return taperTable[0];
    if (p >= maxTaperPosition)
        return taperTable[taperPoints - 1];

    const int i = static_cast<int> (p);
    const int j = (i < taperPoints - 2 ? i : taperPoints - 2) + 1;
    const double f = p - i;
    return taperTable[i] + (taperTable[j] - taperTable[i]) * f;
}

void KQ3TarnixDsp::setParameter (int slot, float value)
{
    // A value that is not finite never comes from the parameters; taking it would poison
    // the smoothed values (Gain) or the time coefficients (Release) for good, so it is
    // ignored like an unknown slot.
    if (! std::isfinite (value))
        return;

    if (mapParameter (slot, value))
        updateTimeCoefficients();
}

bool KQ3TarnixDsp::mapParameter (int slot, float value) noexcept
{
    const double v = value;
    switch (slot)
    {
        case powerSlot:
            powerOn.store (value > switchThreshold, std::memory_order_relaxed);
            targets[power] = switchTarget (value);
            break;
        case limitSlot: targets[limit] = switchTarget (value); break;
        case linkSlot: targets[link] = switchTarget (value); break;
        case gainSlot: targets[gain] = (gainSwing * v - gainOffset) * gainResistor * gainSense / gainDivisor; break;
        case ratioSlot: targets[ratio] = (ratioPot * taper (position (1.0 - v)) + ratioSeries) / ratioTotal; break;
        case attackSlot: attackValue = value; return true;
        case releaseSlot: releaseValue = value; return true;
        case outputSlot:
        {
            const double r = outputPot * taper (position (v));
            targets[output] = (outputPot / ((outputPot - r) + outputSeries) + 1.0) * (r / (outputShunt + r));
            break;
        }
        case extScSlot: targets[extSc] = switchTarget (value); break;
        default: break;
    }
    return false;
}

void KQ3TarnixDsp::updateTimeCoefficients() noexcept
{
    const double rate = oversampling * sampleRate;

    const double releaseTau =
        (static_cast<double> (releaseValue) * releaseResistorSpan + releaseResistorMin) * releaseCapacitor;
    releaseCoeff = onePole (releaseTau, rate);
    releaseCouplingCoeff = onePole (couplingResistor * releaseCapacitor, rate);

    const double attackTau = (attackPot * taper (position (attackValue)) + attackResistorMin) * attackCapacitor;
    attackCoeff = onePole (attackTau, rate);
    attackCouplingCoeff = onePole (couplingResistor * attackCapacitor, rate);
}

} // namespace VTA
