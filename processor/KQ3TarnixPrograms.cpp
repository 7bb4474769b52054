// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/KQ3TarnixProcessor.h"

#include "dsp/KQ3TarnixParameterTable.h"

namespace VTA
{

namespace
{
    using Table = KQ3TarnixParameterTable;

    struct FactoryProgram
    {
        const char* name;
        float values[Table::numSlots]; // in slot order, as Table::inputs lists them
    };

    // "Default" is the parameters' defaults, so a new instance sits on it.
    constexpr FactoryProgram defaultsProgram()
    {
        FactoryProgram program { "Default", {} };
        for (int slot = 0; slot < Table::numSlots; ++slot)
            program.values[slot] = Table::defaultValue (slot);
        return program;
    }

    // Each literal is the shortest decimal of the intended float; a few sit close to
    // simpler decimals of other floats (0.467667 is not 0.46767), so keep every digit.
    constexpr FactoryProgram factoryPrograms[] = {
        defaultsProgram(),
        { "GainRider", { 1, 1, 1, 0.62f, 0.19f, 0.485f, 0.36f, 0.467667f, 0 } },
        { "Tight", { 1, 1, 1, 0.79f, 0.44f, 0.18f, 0.195f, 0.251f, 0 } },
        { "Punchy", { 1, 1, 1, 1.0f, 0.58f, 0.265f, 0.09667f, 0.201f, 0 } },
        { "Smashed", { 1, 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 0.286f, 0 } },
        { "Presence", { 1, 1, 1, 0.675f, 1.0f, 0.15f, 0.226667f, 0.396f, 0 } },
        { "Subtle", { 1, 1, 1, 0.685f, 0.175001f, 0.45f, 0.566666f, 0.366f, 0 } },
    };
}

void KQ3TarnixProcessor::createPrograms()
{
    for (const auto& factory : factoryPrograms)
    {
        if (numPrograms >= maxPrograms)
            break;

        const auto i = numPrograms++;
        auto& program = programs[i];
        program.index = i;
        program.name = factory.name;
        program.numValues = Table::numSlots;

        for (int slot = 0; slot < Table::numSlots; ++slot)
            program.values[slot] = factory.values[slot];
    }
}

} // namespace VTA
