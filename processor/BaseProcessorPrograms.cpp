// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/BaseProcessor.h"

namespace VTA
{

int BaseProcessor::getNumPrograms() { return numPrograms; }

int BaseProcessor::getCurrentProgram() { return currentProgram; }

void BaseProcessor::setCurrentProgram (int index)
{
    // Hosts select a program right after creating an instance or restoring its state, before
    // any block; applying that selection would overwrite the restored values.
    if (programChangeBlocked.exchange (false, std::memory_order_relaxed))
        return;

    const auto count = juce::jmin (numPrograms, maxPrograms);

    // No programs: nothing to select (the flag is already clear).
    if (count <= 0)
        return;

    const auto i = juce::jlimit (0, count - 1, index);
    currentProgram = i;

    const auto& program = programs[i];
    const auto numValues = juce::jmin (program.numValues, numInputParams, ProgramRecord::maxValues);

    // Value notifications only, no gesture: a program change is not an edit by the user.
    for (int slot = 0; slot < numValues; ++slot)
    {
        if (auto* parameter = apvts.getParameter (inputParamIds[slot]))
        {
            parameter->setValue (program.values[slot]);
            parameter->sendValueChangedMessageToListeners (program.values[slot]);
        }
    }

    programInForce = i;
    programChangeBlocked.store (false, std::memory_order_relaxed);
}

int BaseProcessor::programMatchingValues()
{
    const auto count = juce::jmin (numPrograms, maxPrograms);

    for (int i = 0; i < count; ++i)
    {
        const auto& program = programs[i];
        const auto numValues = juce::jmin (program.numValues, numInputParams, ProgramRecord::maxValues);
        bool matches = numValues > 0;

        for (int slot = 0; slot < numValues && matches; ++slot)
        {
            const auto* parameter = apvts.getParameter (inputParamIds[slot]);
            matches = parameter != nullptr && parameter->getValue() == program.values[slot];
        }

        if (matches)
            return i;
    }

    return -1;
}

const juce::String BaseProcessor::getProgramName (int index)
{
    const auto count = juce::jmin (numPrograms, maxPrograms);

    // No programs: no name.
    if (count <= 0)
        return {};

    return programs[juce::jlimit (0, count - 1, index)].name;
}

void BaseProcessor::changeProgramName (int, const juce::String&) {}

} // namespace VTA
