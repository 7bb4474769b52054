#include "processor/BaseProcessor.h"

namespace VTA
{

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

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

} // namespace VTA
