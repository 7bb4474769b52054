// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/BaseProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
        std::sort (ids.begin(), ids.end(), [] (const juce::String& a, const juce::String& b) {
            return a.compare (b) < 0;
        });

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

    // Our chunks are two elements deep (the root and its PARAM children). JUCE's XML parser
    // recurses once per level, so a text nested thousands deep from a damaged or hostile
    // project would overflow the host thread's stack; anything far deeper than ours is
    // refused before it is parsed.
    constexpr int maxElementDepth = 16;

    // Our states take well under a kilobyte, kept unknown children and all; a chunk far larger is
    // none of ours, and reading it would only hold up the host's thread.
    constexpr int maxChunkSize = 1 << 20;

    size_t skipPast (const char* text, size_t size, size_t from, const char* end)
    {
        const auto endLength = std::strlen (end);

        for (auto i = from; i + endLength <= size; ++i)
            if (std::memcmp (text + i, end, endLength) == 0)
                return i + endLength;

        return size;
    }

    // Whether the elements of an XML text nest deeper than the limit: counts start and end
    // tags (quoted attribute values, comments, CDATA and declarations aside) without parsing.
    bool nestsTooDeep (const char* text, size_t size)
    {
        int depth = 0;
        size_t i = 0;

        while (i < size)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            const auto rest = size - i;

            if (rest >= 4 && std::memcmp (text + i, "<!--", 4) == 0)
                i = skipPast (text, size, i + 4, "-->");
            else if (rest >= 9 && std::memcmp (text + i, "<![CDATA[", 9) == 0)
                i = skipPast (text, size, i + 9, "]]>");
            else if (rest >= 2 && text[i + 1] == '?')
                i = skipPast (text, size, i + 2, "?>");
            else if (rest >= 2 && (text[i + 1] == '!' || text[i + 1] == '/'))
            {
                if (text[i + 1] == '/' && depth > 0)
                    --depth;

                i = skipPast (text, size, i + 2, ">");
            }
            else
            {
                if (++depth > maxElementDepth)
                    return true;

                // To the end of the start tag; a '>' inside a quoted value does not end it.
                char quote = 0;
                auto j = i + 1;

                for (; j < size; ++j)
                {
                    if (quote != 0)
                    {
                        if (text[j] == quote)
                            quote = 0;
                    }
                    else if (text[j] == '"' || text[j] == '\'')
                        quote = text[j];
                    else if (text[j] == '>')
                        break;
                }

                if (j < size && text[j - 1] == '/')
                    --depth;

                i = j + 1;
            }
        }

        return false;
    }

    // The XML text of a chunk as getXmlFromBinary reads it: after the 8-byte header, no further
    // than the length field or the data, ending early at a zero byte.
    bool chunkNestsTooDeep (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return false;

        const auto* bytes = static_cast<const char*> (data);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return false;

        const auto* text = bytes + 8;
        const auto available = (size_t) juce::jmin (sizeInBytes - 8, length);
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
        return nestsTooDeep (text, zero != nullptr ? (size_t) (zero - text) : available);
    }

    // Whether a value text reads as a number, whole, as the tree reads it ("nan" and "inf" too):
    // the tree would read any other text as 0.
    bool readsAsNumber (const juce::String& text)
    {
        const auto start = text.getCharPointer().findEndOfWhitespace();
        auto end = start;
        const auto value = juce::CharacterFunctions::readDoubleValue (end);
        bool digitRead = false;

        for (auto c = start; c != end; ++c)
            digitRead = digitRead || c.isDigit();

        return (digitRead || ! std::isfinite (value)) && end.findEndOfWhitespace().isEmpty();
    }

    // A value that reads as no number (damaged text, bytes that are no UTF-8) leaves its parameter
    // where it is, as a missing one does.
    void keepValuesThatReadAsNoNumber (juce::ValueTree& newState, juce::AudioProcessorValueTreeState& apvts)
    {
        for (auto child : newState)
        {
            if (! child.hasProperty (valueProperty) || readsAsNumber (child.getProperty (valueProperty).toString()))
                continue;

            if (auto* rawValue = apvts.getRawParameterValue (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, rawValue->load(), nullptr);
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

void BaseProcessor::setMetersQuietlyFrom (juce::ValueTree& newState)
{
    for (int slot = 0; slot < numOutputParams; ++slot)
    {
        auto* meter = apvts.getParameter (outputParamIds[slot]);
        auto* rawValue = apvts.getRawParameterValue (outputParamIds[slot]);

        if (meter == nullptr || rawValue == nullptr)
            continue;

        // Every child of the meter's id, in order, as the tree would apply them: the last one wins.
        for (auto child : newState)
        {
            if (child.getProperty (idProperty).toString() != outputParamIds[slot])
                continue;

            const auto hasValue = child.hasProperty (valueProperty);
            const auto value = hasValue ? (float) child.getProperty (valueProperty)
                                        : meter->convertFrom0to1 (meter->getDefaultValue());
            meter->setValue (meter->convertTo0to1 (value));

            // A value outside the range holds the nearest one; the text of any other stays as it was.
            if (hasValue && value != rawValue->load())
                child.setProperty (valueProperty, rawValue->load(), nullptr);
        }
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
    if (data == nullptr || sizeInBytes > maxChunkSize || chunkNestsTooDeep (data, sizeInBytes))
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
    keepValuesThatReadAsNoNumber (newState, apvts);
    keepValuesMissingFrom (newState, *this, apvts);

    {
        const MeterWritesHeld held (*this);
        setMetersQuietlyFrom (newState);
        apvts.replaceState (newState);
    }

    // Hosts hand over their own copy of a factory program as a state; holding exactly a
    // program's values, the instance is on that program. Otherwise on none.
    const auto matching = programMatchingValues();

    if (matching >= 0)
        currentProgram = matching;

    programInForce = matching;
}

} // namespace VTA
