// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/KQ3TarnixProcessor.h"

#include "dsp/KQ3TarnixParameterTable.h"

#include "processor/ParameterLink.h"
#include "processor/ValueTexts.h"

namespace VTA
{

namespace
{
    using Table = KQ3TarnixParameterTable;

    // What the host sees of a parameter beyond the table: its texts and whether it is meta.
    struct HostParameter
    {
        const ParameterDefinition& definition;
        juce::String (*valueToText) (float value, int maximumLength) = nullptr;
        float (*textToValue) (const juce::String& text) = nullptr;
        bool isMeta = false;
    };

    // Host order: the meter, the four switches, the five controls. Gain and Output are meta:
    // the link moves each with the other.
    const HostParameter hostParameters[] = {
        { Table::gainReduction },
        { Table::power },
        { Table::limit },
        { Table::link },
        { Table::extSc },
        { Table::gain, gainValueToText, gainTextToValue, true },
        { Table::ratio, ratioValueToText, ratioTextToValue },
        { Table::attack, attackValueToText, attackTextToValue },
        { Table::release, releaseValueToText, releaseTextToValue },
        { Table::output, outputValueToText, outputTextToValue, true },
    };
}

void KQ3TarnixProcessor::createParameters()
{
    for (const auto& parameter : hostParameters)
    {
        const auto& definition = parameter.definition;
        switch (definition.kind)
        {
            case ParameterDefinition::meter:
                // The product's one meter tells hosts how much the compressor reduces.
                addOutputParameter (definition.slot,
                                    definition.id,
                                    juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
                break;
            case ParameterDefinition::onOff:
                addChoiceParameter (definition.slot, definition.id, static_cast<int> (definition.defaultValue));
                break;
            case ParameterDefinition::continuous:
                addFloatParameter (definition.slot,
                                   definition.id,
                                   definition.defaultValue,
                                   parameter.valueToText,
                                   parameter.textToValue,
                                   parameter.isMeta);
                break;
        }
    }

    parameterLink = std::make_unique<ParameterLink> (apvts,
                                                     inputParamIds[Table::gain.slot],
                                                     inputParamIds[Table::output.slot],
                                                     ParameterLink::oppositeDelta);
    parameterLink->enabled = false;
}

} // namespace VTA
