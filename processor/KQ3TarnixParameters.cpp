#include "processor/KQ3TarnixProcessor.h"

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
    // Host order: the meter, the four switches, the five controls.
    addOutputParameter (0, "Gain Reduction", juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    offOnChoices();

    addChoiceParameter (0, "Power", 1);
    addChoiceParameter (1, "Limit", 1);
    addChoiceParameter (2, "Link", 1);
    addChoiceParameter (8, "Ext SC", 0);

    addFloatParameter (3, "Gain", 0.5f, gainValueToText, gainTextToValue, true);
    addFloatParameter (4, "Ratio", 0.0f, ratioValueToText, ratioTextToValue, false);
    addFloatParameter (5, "Attack", 0.5f, attackValueToText, attackTextToValue, false);
    addFloatParameter (6, "Release", 0.5f, releaseValueToText, releaseTextToValue, false);
    addFloatParameter (7, "Output", outputDefault, outputValueToText, outputTextToValue, true);

    parameterLink = new ParameterLink (apvts, inputParamIds[3], inputParamIds[7], ParameterLink::oppositeDelta);
    parameterLink->enabled = false;
}

} // namespace VTA
