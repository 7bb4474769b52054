// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

namespace VTA
{

// One factory program: normalised values in input-slot order.
struct ProgramRecord
{
    static constexpr int maxValues = 64;

    int index = 0;
    juce::String name;
    float values[maxValues] {};
    int numValues = 0;
};

} // namespace VTA
