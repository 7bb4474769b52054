// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ToText = juce::String (*) (float, int);
using ToValue = float (*) (const juce::String&);

// The largest float below 1. The ratio reads 1:100 here and 1:oo only at exactly 1, so a test
// against a threshold such as 0.999 would fail.
const float justBelowOne = std::nextafter (1.0f, 0.0f);
const float justAboveZero = std::numeric_limits<float>::denorm_min();
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Rows are filled by position, so the order of the fields must match the braces in the table.
struct TextCase
{
    // Only labels the failure output; toText decides what is called.
    const char* function;
    ToText toText;
    float value;
    const char* expected;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside TextCase. Six digits
// are printed, so justBelowOne shows as 1, like the row after it.
std::ostream& operator<< (std::ostream& out, const TextCase& c) { return out << c.function << " (" << c.value << ")"; }

const TextCase textCases[] = {
    { "gain", VTA::gainValueToText, 0.0f, "-36.0 dB" },
    { "gain", VTA::gainValueToText, 0.25f, "-10.0 dB" },
    { "gain", VTA::gainValueToText, 0.3f, "-7.00 dB" },
    { "gain", VTA::gainValueToText, 0.5f, "0.00 dB" },
    { "gain", VTA::gainValueToText, 1.0f, "36.00 dB" },
    { "gain", VTA::gainValueToText, -0.5f, "-36.0 dB" },
    { "gain", VTA::gainValueToText, 2.0f, "36.00 dB" },
    // Not a number has no place in the table; it reads as the lowest point.
    { "gain", VTA::gainValueToText, notANumber, "-36.0 dB" },

    { "output", VTA::outputValueToText, 0.0f, "-oo" },
    { "output", VTA::outputValueToText, -0.0f, "-oo" },
    { "output", VTA::outputValueToText, justAboveZero, "-24.0 dB" },
    { "output", VTA::outputValueToText, -0.25f, "-24.0 dB" },
    { "output", VTA::outputValueToText, 0.5f, "-7.36 dB" },
    { "output", VTA::outputValueToText, 0.611f, "-3.05 dB" },
    { "output", VTA::outputValueToText, 1.0f, "18.00 dB" },
    { "output", VTA::outputValueToText, 1.5f, "18.00 dB" },

    { "ratio", VTA::ratioValueToText, 0.0f, "1:2.0" },
    { "ratio", VTA::ratioValueToText, -1.0f, "1:2.0" },
    { "ratio", VTA::ratioValueToText, 0.125f, "1:2.5" },
    { "ratio", VTA::ratioValueToText, 0.5f, "1:7.0" },
    { "ratio", VTA::ratioValueToText, 0.62375f, "1:10." }, // a ratio of 9.97 rounds to 10.0, cut to three characters
    { "ratio", VTA::ratioValueToText, 0.75f, "1:20." },
    { "ratio", VTA::ratioValueToText, justBelowOne, "1:100" },
    { "ratio", VTA::ratioValueToText, 1.0f, "1:oo" },
    { "ratio", VTA::ratioValueToText, 1.5f, "1:100" },

    { "attack", VTA::attackValueToText, 0.0f, "0.20 mSec" },
    { "attack", VTA::attackValueToText, 0.5f, "2.84 mSec" },
    { "attack", VTA::attackValueToText, 0.75f, "10.1 mSec" }, // an attack of 10.19 ms is cut, not rounded
    { "attack", VTA::attackValueToText, 1.0f, "20.0 mSec" },
    { "attack", VTA::attackValueToText, 3.0f, "20.0 mSec" },

    { "release", VTA::releaseValueToText, 0.0f, "0.10 Sec" },
    { "release", VTA::releaseValueToText, 0.5f, "1.00 Sec" },
    { "release", VTA::releaseValueToText, 1.0f, "2.00 Sec" },
    { "release", VTA::releaseValueToText, -2.0f, "0.10 Sec" },
};

class ValueToTextTest : public ::testing::TestWithParam<TextCase>
{};
}

TEST_P (ValueToTextTest, GivesTheTextWhateverTheMaximumLength)
{
    const auto& c = GetParam();

    // Even the shortest expected text, -oo, is longer than 0 or 2 characters, so a function that
    // honoured the limit would fail.
    for (const int maximumLength : { 0, 2, 1024 })
        EXPECT_EQ (c.toText (c.value, maximumLength), juce::String (c.expected)) << "maximumLength " << maximumLength;
}

// Test names end in the row's index, so inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P (AllControls, ValueToTextTest, ::testing::ValuesIn (textCases));

namespace
{
struct ValueCase
{
    const char* function;
    ToValue toValue;
    const char* text;
    float expected;
    float tolerance; // 0: the exact float
};

// The quotes make leading spaces visible, as in the "  0.00 dB" row.
std::ostream& operator<< (std::ostream& out, const ValueCase& c)
{
    return out << c.function << " (\"" << c.text << "\")";
}

// Text that does not start with a number reads as 0, and the result depends on where 0 lies on the
// scale: "abc" gives 0.5 for gain, whose middle is 0 dB, but 0 for attack, which starts at 0.2.
const ValueCase valueCases[] = {
    { "gain", VTA::gainTextToValue, "-36 dB", 0.0f, 0 },
    { "gain", VTA::gainTextToValue, "-40", 0.0f, 0 },
    { "gain", VTA::gainTextToValue, "-30", 0.0833333358f, 0 },
    { "gain", VTA::gainTextToValue, "0", 0.5f, 0 },
    { "gain", VTA::gainTextToValue, "  0.00 dB", 0.5f, 0 },
    { "gain", VTA::gainTextToValue, "36", 1.0f, 0 },
    { "gain", VTA::gainTextToValue, "40", 1.0f, 0 },
    { "gain", VTA::gainTextToValue, "abc", 0.5f, 0 },
    { "gain", VTA::gainTextToValue, "nan", 1.0f, 0 },

    { "ratio", VTA::ratioTextToValue, "2", 0.0f, 0 },
    { "ratio", VTA::ratioTextToValue, "4", 0.3f, 0 },
    { "ratio", VTA::ratioTextToValue, "1:4", 0.0f, 0 }, // reads as 1, below the table
    { "ratio", VTA::ratioTextToValue, "1:oo", 0.0f, 0 },
    { "ratio", VTA::ratioTextToValue, "100", 1.0f, 0 },
    { "ratio", VTA::ratioTextToValue, "nan", 1.0f, 0 },

    { "attack", VTA::attackTextToValue, "0.2", 1.2e-9f, 0.05e-9f }, // the float lies just above the point
    { "attack", VTA::attackTextToValue, "abc", 0.0f, 0 },
    { "attack", VTA::attackTextToValue, "20 mSec", 1.0f, 0 },
    { "attack", VTA::attackTextToValue, "-inf", 0.0f, 0 },
    { "attack", VTA::attackTextToValue, "nan", 1.0f, 0 },

    { "release", VTA::releaseTextToValue, "0.1", 1.9e-9f, 0.05e-9f },
    { "release", VTA::releaseTextToValue, "abc", 0.0f, 0 },
    { "release", VTA::releaseTextToValue, "2", 1.0f, 0 },
    { "release", VTA::releaseTextToValue, "nan", 1.0f, 0 },

    { "output", VTA::outputTextToValue, "-oo", 0.6720459f, 1.0e-7f }, // reads as 0
    { "output", VTA::outputTextToValue, "-24", 0.0f, 0 },
    { "output", VTA::outputTextToValue, "18 dB", 1.0f, 0 },
    { "output", VTA::outputTextToValue, "inf", 1.0f, 0 },
    { "output", VTA::outputTextToValue, "nan", 1.0f, 0 },
};

class TextToValueTest : public ::testing::TestWithParam<ValueCase>
{};
}

TEST_P (TextToValueTest, GivesTheValue)
{
    const auto& c = GetParam();
    const auto value = c.toValue (c.text);

    // Exact rows fail on a difference of a single float step. For attack "0.2" a result of 0 fails
    // too, being 1.2e-9 away with only 0.05e-9 allowed.
    if (c.tolerance == 0.0f)
        EXPECT_EQ (value, c.expected);
    else
        EXPECT_NEAR (value, c.expected, c.tolerance);

    // Guards the range apart from the tolerance: a row expecting 1 within 1e-7 would otherwise
    // accept a value slightly above 1.
    EXPECT_GE (value, 0.0f);
    EXPECT_LE (value, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (AllControls, TextToValueTest, ::testing::ValuesIn (valueCases));
