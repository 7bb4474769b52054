// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <fstream>
#include <string>

namespace VTA::Test
{

// The information box's system line for this machine, from the kernel's own CPU table rather
// than from the library calls the box is made with: "OS: Linux (<model name> <vendor_id>)".
inline juce::String systemLineOfThisMachine()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    juce::String model, vendor;

    while (std::getline (cpuinfo, line) && (model.isEmpty() || vendor.isEmpty()))
    {
        const juce::String text (line);
        const auto value = text.fromFirstOccurrenceOf (":", false, false).trim();

        if (model.isEmpty() && text.upToFirstOccurrenceOf (":", false, false).trim() == "model name")
            model = value;
        else if (vendor.isEmpty() && text.upToFirstOccurrenceOf (":", false, false).trim() == "vendor_id")
            vendor = value;
    }

    return "OS: Linux (" + model + " " + vendor + ")";
}

} // namespace VTA::Test
