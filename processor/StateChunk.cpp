#include "processor/BaseProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VTA
{

namespace
{
    const juce::Identifier parameterType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    // JUCE 7's parameter tree puts a parameter that has no child in a new state back to its
    // default. A restored state must leave such parameters where they are, so give each one
    // a child holding its current value, at the end and in id order, where the tree would
    // have put an empty one.
    void keepValuesMissingFrom (juce::ValueTree& newState, juce::AudioProcessor& processor,
                                juce::AudioProcessorValueTreeState& apvts)
    {
        std::vector<juce::String> ids;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ids.push_back (ranged->paramID);

        // The tree's own id table orders by code point.
        std::sort (ids.begin(), ids.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

        for (const auto& id : ids)
        {
            if (newState.getChildWithProperty (idProperty, id).isValid())
                continue;

            if (auto* rawValue = apvts.getRawParameterValue (id))
            {
                juce::ValueTree child (parameterType);
                child.setProperty (idProperty, id, nullptr);
                child.setProperty (valueProperty, rawValue->load(), nullptr);
                newState.appendChild (child, nullptr);
            }
        }
    }

    // The parameter tree would take a "nan" text as the value itself and hand it on to the host
    // and the engine; a value that is not a number counts as missing: the parameter's default.
    void dropValuesThatAreNotNumbers (juce::ValueTree& newState)
    {
        for (auto child : newState)
            if (child.hasProperty (valueProperty) && std::isnan ((double) child.getProperty (valueProperty)))
                child.removeProperty (valueProperty, nullptr);
    }
}

void BaseProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState holds the tree's lock only while it flushes the values and copies the tree;
    // the XML is made from the copy.
    const auto state = apvts.copyState();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
    else
        destData.reset();
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    // Size, magic, a positive length (read no further than the data), well-formed XML.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // Case-blind, as hasTagName compares, but without its debug assertion on a mere case match.
    if (! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);
    dropValuesThatAreNotNumbers (newState);
    keepValuesMissingFrom (newState, *this, apvts);
    apvts.replaceState (newState);

    // The values are the saved ones now, whichever program they came from.
    programInForce = -1;
}

} // namespace VTA
