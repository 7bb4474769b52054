// SPDX-License-Identifier: GPL-3.0-or-later
// Display values of the control state: the gain-reduction and threshold meters and the
// output slot that the processor writes into its "Gain Reduction" parameter.

#include "dsp/KQ3TarnixDsp.h"

#include <cmath>

namespace VTA
{

namespace
{
    // Control states at the breakpoints of the gain-reduction meter (value 0, 1/3, 2/3,
    // 1): -17.856, -8.928, -5.952 and -2.976 dB of gain from the control state.
    constexpr double fullReduction = -3.2812;
    constexpr double twoThirdsReduction = -1.6406;
    constexpr double oneThirdReduction = -1.0938;
    constexpr double noReduction = -0.5469;

    constexpr double oneThird = 1.0 / 3.0;
    constexpr double twoThirds = 2.0 / 3.0;

    double segment (double m, double lo, double hi, double base) noexcept
    {
        return (m - lo) * (oneThird / (hi - lo)) + base;
    }
}

double KQ3TarnixDsp::getMeterValue (int meterId) const
{
    constexpr auto relaxed = std::memory_order_relaxed;

    if (! powerOn.load (relaxed))
        return 1.0;

    const int ins = numInputChannels.load (relaxed);
    const int outs = numOutputChannels.load (relaxed);
    const int n = ins < outs ? ins : outs;
    // With two channels or more the deeper reduction of the first two wins.
    const double state0 = controlState[0].load (relaxed);
    const double state1 = controlState[1].load (relaxed);
    const double m = (n < 2 || state0 < state1) ? state0 : state1;

    double value = 0.0;
    if (meterId == thresholdMeter)
    {
        value = std::exp (m * (gainExponentScale * controlScale));
    }
    else if (meterId == gainReductionMeter)
    {
        if (m <= fullReduction)
            value = 0.0;
        else if (m < twoThirdsReduction)
            value = segment (m, fullReduction, twoThirdsReduction, 0.0);
        else if (m < oneThirdReduction)
            value = segment (m, twoThirdsReduction, oneThirdReduction, oneThird);
        else if (m < noReduction)
            value = segment (m, oneThirdReduction, noReduction, twoThirds);
        else
            value = 1.0;
    }

    // The meters show single-precision values.
    return static_cast<double> (static_cast<float> (value));
}

double KQ3TarnixDsp::getOutputValue (int outputSlotIndex) const
{
    return outputSlotIndex == gainReductionOutput ? 1.0 - getMeterValue (gainReductionMeter) : 0.0;
}

} // namespace VTA
