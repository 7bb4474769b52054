// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/KQ3TarnixProcessor.h"

#include "dsp/KQ3TarnixDsp.h"

#include "processor/ParameterLink.h"
#include "processor/ValueTexts.h"

namespace VTA
{

namespace
{
    // The single-precision value nearest to 0.611 (bits 0x3F1C6A7F); program "Default" holds the same.
    constexpr float outputDefault = 0.611f;
}

void KQ3TarnixProcessor::createParameters()
{
    using Engine = KQ3TarnixDsp;

    // Host order: the meter, the four switches, the five controls.
    addOutputParameter (Engine::gainReductionOutput,
                        "Gain Reduction",
                        juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    offOnChoices();

    addChoiceParameter (Engine::powerSlot, "Power", 1);
    addChoiceParameter (Engine::limitSlot, "Limit", 1);
    addChoiceParameter (Engine::linkSlot, "Link", 1);
    addChoiceParameter (Engine::extScSlot, "Ext SC", 0);

    addFloatParameter (Engine::gainSlot, "Gain", 0.5f, gainValueToText, gainTextToValue, true);
    addFloatParameter (Engine::ratioSlot, "Ratio", 0.0f, ratioValueToText, ratioTextToValue, false);
    addFloatParameter (Engine::attackSlot, "Attack", 0.5f, attackValueToText, attackTextToValue, false);
    addFloatParameter (Engine::releaseSlot, "Release", 0.5f, releaseValueToText, releaseTextToValue, false);
    addFloatParameter (Engine::outputSlot, "Output", outputDefault, outputValueToText, outputTextToValue, true);

    parameterLink = std::make_unique<ParameterLink> (apvts,
                                                     inputParamIds[Engine::gainSlot],
                                                     inputParamIds[Engine::outputSlot],
                                                     ParameterLink::oppositeDelta);
    parameterLink->enabled = false;
}

} // namespace VTA
