// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ValueTexts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace VTA
{

namespace
{
    constexpr double gainPoints[] = { -36, -30, -20, -10, -5, -2, 0, 2, 5, 10, 20, 30, 36 };
    constexpr double ratioPoints[] = { 2, 2.5, 3, 5.5, 7, 10, 20, 30, 100 };
    constexpr double attackPoints[] = { 0.2,    0.44905, 1.19852,  1.69953,  2.05197, 2.83863,
                                        4.7483, 8.19895, 12.18325, 16.00199, 20 };
    constexpr double releasePoints[] = { 0.1,     0.17708, 0.20457, 0.33945, 0.63218, 1,
                                         1.31465, 1.4794,  1.61879, 1.83506, 2 };
    constexpr double outputPoints[] = { -24,    -22.3,  -15.3641, -11.2511, -9.3921, -7.3592,
                                        -3.601, 1.3972, 5.8795,   9.5135,   18 };

    // A borrowed view of one of the arrays above. The array must outlive the table, which holds
    // because both are constants of this file.
    struct PointTable
    {
        const double* points;
        int numSegments;
        // Width of each segment in normalised units; segment k starts at this step added
        // k times, which is what the stored values were made with.
        double step;
    };

    // Taking the array by reference lets the compiler count its points, so 13 gain points give 12
    // segments. The step is passed separately and must be one over that count.
    template <size_t numPoints>
    constexpr PointTable makeTable (const double (&points)[numPoints], double step)
    {
        return { points, (int) numPoints - 1, step };
    }

    constexpr PointTable gainTable = makeTable (gainPoints, 1.0 / 12.0);
    constexpr PointTable ratioTable = makeTable (ratioPoints, 0.125);
    constexpr PointTable attackTable = makeTable (attackPoints, 0.1);
    constexpr PointTable releaseTable = makeTable (releasePoints, 0.1);
    constexpr PointTable outputTable = makeTable (outputPoints, 0.1);

    constexpr int dbWidth = 5;
    constexpr int ratioWidth = 3;
    constexpr int timeWidth = 4;
    constexpr int twoDecimals = 2;

    // Finds the segment the value falls in and follows a straight line between its two points. For
    // gain, 0.375 gives pos 4.5, halfway from -5 to -2, so -3.5.
    double interpolate (const PointTable& table, float value)
    {
        const auto widened = (double) value;
        const auto last = table.numSegments;

        // A value that is not a number has no place in the table; show the lowest point.
        const double pos = std::isnan (widened) ? 0.0
            : widened < 0.0                     ? 0.0
            : widened > 1.0                     ? (double) last
                                                : widened * last;

        const auto i = (int) pos;
        // At value 1, i is already the last point. Capping j there keeps the read inside the
        // array, and the zero difference returns the last point itself.
        const auto j = std::min (i, last - 1) + 1;
        return (table.points[j] - table.points[i]) * (pos - i) + table.points[i];
    }

    // Fixed-point text of x with the given decimals, cut (never rounded) to width characters.
    juce::String fixedText (double x, int decimals, int width)
    {
        const auto scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : 1.0;
        const auto n = (int32_t) std::round (scale * x); // half away from zero

        // Widened first, because the magnitude of the lowest int32 does not fit an int32.
        auto digits = juce::String (std::llabs ((long long) n));

        // At least one digit must stand before the point: 5 with two decimals grows to 005 and
        // becomes 0.05.
        while (digits.length() <= decimals)
            digits = "0" + digits;

        // With no decimals the point is still added, so 20 reads "20.".
        auto text =
            digits.substring (0, digits.length() - decimals) + "." + digits.substring (digits.length() - decimals);

        // The sign comes from the rounded number, so -0.004 shows no minus. It counts towards the
        // width: "-36.00" is cut to "-36.0".
        if (n < 0)
            text = "-" + text;

        return text.substring (0, width);
    }

    // The inverse of interpolate(). Only the leading number is read, so the unit is ignored: for
    // gain, "-3.50 dB" falls in segment 4 and gives 4/12 + 1.5 * (1/12) / 3 = 0.375.
    float textToValue (const PointTable& table, const juce::String& text)
    {
        const auto v = (double) text.getFloatValue();
        const auto* p = table.points;

        if (v <= p[0])
            return 0.0f;

        double start = 0.0;

        for (int k = 0; k < table.numSegments; ++k)
        {
            // Half-open, so a value on a shared point belongs to the segment that starts there.
            if (p[k] <= v && v < p[k + 1])
                return (float) ((v - p[k]) * (table.step / (p[k + 1] - p[k])) + start);

            start += table.step;
        }

        // At or above the last point, or not a number.
        return 1.0f;
    }
}

juce::String gainValueToText (float value, int)
{
    return fixedText (interpolate (gainTable, value), twoDecimals, dbWidth) + " dB";
}

juce::String ratioValueToText (float value, int)
{
    // Exactly 1 reads as infinity; the table itself ends at 100.
    if (value == 1.0f)
        return "1:oo";

    // One decimal below ten and none from there on, to suit three characters: 7 shows as "1:7.0".
    const auto x = interpolate (ratioTable, value);
    return "1:" + fixedText (x, x < 10.0 ? 1 : 0, ratioWidth);
}

juce::String attackValueToText (float value, int)
{
    return fixedText (interpolate (attackTable, value), twoDecimals, timeWidth) + " mSec";
}

juce::String releaseValueToText (float value, int)
{
    return fixedText (interpolate (releaseTable, value), twoDecimals, timeWidth) + " Sec";
}

juce::String outputValueToText (float value, int)
{
    // Tested before the table, whose lowest point is -24 dB, so the smallest value above zero
    // already reads "-24.0 dB".
    if (value == 0.0f)
        return "-oo";

    return fixedText (interpolate (outputTable, value), twoDecimals, dbWidth) + " dB";
}

float gainTextToValue (const juce::String& text) { return textToValue (gainTable, text); }
float ratioTextToValue (const juce::String& text) { return textToValue (ratioTable, text); }
float attackTextToValue (const juce::String& text) { return textToValue (attackTable, text); }
float releaseTextToValue (const juce::String& text) { return textToValue (releaseTable, text); }
float outputTextToValue (const juce::String& text) { return textToValue (outputTable, text); }

} // namespace VTA
