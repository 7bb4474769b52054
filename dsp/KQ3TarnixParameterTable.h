// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The product's parameters, each defined once: the slot that addresses it in the engine
// and in a program, its id (also the name the host shows), its kind and its default.
// The processor registers the parameters from here and adds what only JUCE knows of them
// (the text functions, meta flags, categories); the engine starts from the same defaults.
// Every value is normalised 0..1; the registration gives each parameter that range.

namespace VTA
{

// Slot numbers of the engine's inputs and outputs; the engine takes them as its own.
struct KQ3TarnixSlots
{
    // Input slots: the values the processor sends to the engine.
    enum Slot : int
    {
        powerSlot,
        limitSlot,
        linkSlot,
        gainSlot,
        ratioSlot,
        attackSlot,
        releaseSlot,
        outputSlot,
        extScSlot,
        numSlots
    };

    // Output slots of getOutputValue: what the processor writes into its output parameters.
    enum OutputSlot : int
    {
        gainReductionOutput,
        numOutputSlots
    };
};

struct ParameterDefinition
{
    enum Kind
    {
        onOff, // a choice of "Off" and "On"; its default is the choice's index
        continuous, // a float control
        meter // an output the processor writes from the engine; its slot is an output slot
    };

    int slot;
    const char* id;
    Kind kind;
    float defaultValue;
};

struct KQ3TarnixParameterTable : KQ3TarnixSlots
{
    using Definition = ParameterDefinition;

    static constexpr Definition gainReduction { gainReductionOutput, "Gain Reduction", Definition::meter, 0.0f };
    static constexpr Definition power { powerSlot, "Power", Definition::onOff, 1.0f };
    static constexpr Definition limit { limitSlot, "Limit", Definition::onOff, 1.0f };
    static constexpr Definition link { linkSlot, "Link", Definition::onOff, 1.0f };
    static constexpr Definition gain { gainSlot, "Gain", Definition::continuous, 0.5f };
    static constexpr Definition ratio { ratioSlot, "Ratio", Definition::continuous, 0.0f };
    static constexpr Definition attack { attackSlot, "Attack", Definition::continuous, 0.5f };
    static constexpr Definition release { releaseSlot, "Release", Definition::continuous, 0.5f };
    // The float nearest to 0.611 (bits 0x3F1C6A7F).
    static constexpr Definition output { outputSlot, "Output", Definition::continuous, 0.611f };
    static constexpr Definition extSc { extScSlot, "Ext SC", Definition::onOff, 0.0f };

    // The input parameters, element k at slot k.
    static constexpr Definition inputs[numSlots] = { power, limit, link, gain, ratio, attack, release, output, extSc };

    static constexpr float defaultValue (int slot) { return inputs[slot].defaultValue; }

    static constexpr bool eachInputAtItsSlot()
    {
        for (int slot = 0; slot < numSlots; ++slot)
            if (inputs[slot].slot != slot || inputs[slot].kind == Definition::meter)
                return false;
        return true;
    }
};

static_assert (KQ3TarnixParameterTable::eachInputAtItsSlot(), "inputs are listed in slot order");

} // namespace VTA
