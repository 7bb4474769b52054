// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

namespace VTA
{

// Display texts of the five continuous controls. Each maps the normalised value onto a table
// of points spread evenly over 0..1, with straight lines between them, and back. The
// value-to-text functions ignore maximumLength: their texts never exceed nine characters.

juce::String gainValueToText (float value, int maximumLength);
juce::String ratioValueToText (float value, int maximumLength);
juce::String attackValueToText (float value, int maximumLength);
juce::String releaseValueToText (float value, int maximumLength);
juce::String outputValueToText (float value, int maximumLength);

float gainTextToValue (const juce::String& text);
float ratioTextToValue (const juce::String& text);
float attackTextToValue (const juce::String& text);
float releaseTextToValue (const juce::String& text);
float outputTextToValue (const juce::String& text);

} // namespace VTA
