// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/BaseProcessor.h"

#include <cmath>

namespace VTA
{

namespace
{
    constexpr int parameterVersionHint = 1;

    const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f, 0.0f, 1.0f };

    // The slot tables have room for maxSlots entries; a slot beyond them is a programming
    // error, refused here rather than written past the end.
    bool isValidSlot (int slot)
    {
        const auto valid = slot >= 0 && slot < BaseProcessor::maxSlots;
        jassert (valid);
        return valid;
    }
}

const juce::StringArray& BaseProcessor::offOnChoices()
{
    // Made once per module, on first use, by whichever instance gets there first.
    static const juce::StringArray choices { "Off", "On" };
    return choices;
}

void BaseProcessor::addFloatParameter (int slot, const juce::String& id, float defaultValue,
                                       StringFromValue stringFromValue, ValueFromString valueFromString, bool isMeta)
{
    if (! isValidSlot (slot))
        return;

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (stringFromValue))
                          .withValueFromStringFunction (std::move (valueFromString))
                          .withMeta (isMeta);

    apvts.createAndAddParameter (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersionHint },
                                                     id,
                                                     unitRange,
                                                     defaultValue,
                                                     attributes));

    // A repeated id leaves the first parameter in place; this slot then follows it.
    inputValues[slot] = apvts.getRawParameterValue (id);
    lastInputValues[slot] = defaultValue;
    inputParamIds[slot] = id;
    ++numInputParams;
}

void BaseProcessor::addChoiceParameter (int slot, const juce::String& id, int defaultIndex)
{
    if (! isValidSlot (slot))
        return;

    apvts.createAndAddParameter (
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersionHint },
                                                      id,
                                                      offOnChoices(),
                                                      defaultIndex,
                                                      juce::AudioParameterChoiceAttributes()));

    inputValues[slot] = apvts.getRawParameterValue (id);
    lastInputValues[slot] = (float) defaultIndex;
    inputParamIds[slot] = id;
    ++numInputParams;
}

void BaseProcessor::addOutputParameter (int slot, const juce::String& id,
                                        juce::AudioProcessorParameter::Category category)
{
    if (! isValidSlot (slot))
        return;

    // A host may hand over any text for the meter too; one that reads as no finite number
    // ("nan", "inf") leaves the meter where it is, as the next block would put it.
    auto keepValueUnlessFinite = [this, id] (const juce::String& text) {
        const auto value = text.getFloatValue();
        return std::isfinite (value) ? value : apvts.getRawParameterValue (id)->load();
    };

    // The tree's own parameter type: setting its value reaches the tree (raw value, saved state)
    // without the host's listeners, so the meter can be written every block and tell the host
    // nothing.
    apvts.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { id, parameterVersionHint },
        id,
        unitRange,
        0.0f,
        juce::AudioProcessorValueTreeStateParameterAttributes().withCategory (category).withValueFromStringFunction (
            keepValueUnlessFinite)));

    outputParamIds[slot] = id;
    ++numOutputParams;
}

} // namespace VTA
