// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ParameterLink.h"

#include "processor/HostNotifiedChange.h"

namespace VTA
{

ParameterLink::ParameterLink (juce::AudioProcessorValueTreeState& tree, const juce::String& first,
                              const juce::String& second, Mode linkMode)
    : apvts (tree), firstId (first), secondId (second), mode (linkMode)
{
    apvts.addParameterListener (firstId, this);
    apvts.addParameterListener (secondId, this);

    lastValues[0] = apvts.getParameter (firstId)->getValue();
    lastValues[1] = apvts.getParameter (secondId)->getValue();
}

ParameterLink::~ParameterLink()
{
    // Cheap, and keeps a late change from reaching a deleted listener.
    apvts.removeParameterListener (firstId, this);
    apvts.removeParameterListener (secondId, this);
}

void ParameterLink::parameterChanged (const juce::String& parameterID, float newValue)
{
    const float normalised = apvts.getParameter (parameterID)->convertTo0to1 (newValue);
    const int side = parameterID == firstId ? 0 : 1;

    if (updating || ! enabled)
    {
        lastValues[side] = normalised;
        return;
    }

    // Cleared on every way out, an exception from a listener of the partner included.
    struct UpdatingScope
    {
        explicit UpdatingScope (bool& f) : flag (f) { flag = true; }
        ~UpdatingScope() { flag = false; }
        bool& flag;
    } scope (updating);

    auto* partner = apvts.getParameter (side == 0 ? secondId : firstId);
    const float oldValue = lastValues[side];
    const float partnerValue = partner->getValue();

    float target;

    switch (mode)
    {
        case sameDelta: target = (normalised - oldValue) + partnerValue; break;
        case oppositeDelta: target = partnerValue - (normalised - oldValue); break;
        case sameValue:
        default: target = normalised; break;
    }

    lastValues[side] = normalised;

    // The partner would keep itself within 0..1 anyway, but the host is told the value we
    // hand on, and a host parameter outside 0..1 is not a value it can record.
    target = juce::jlimit (0.0f, 1.0f, target);

    setNotifyingHost (*partner, target);
}

} // namespace VTA
