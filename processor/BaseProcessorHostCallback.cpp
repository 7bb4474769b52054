// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/BaseProcessor.h"

namespace VTA
{

namespace
{
    constexpr juce::int32 hostCanDoOpcode = 37; // audioMasterCanDo
}

juce::pointer_sized_int BaseProcessor::handleVstManufacturerSpecific (juce::int32, juce::pointer_sized_int, void*,
                                                                      float)
{
    return 0;
}

void BaseProcessor::handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback)
{
    hostCallback = std::move (callback);
}

bool BaseProcessor::hostCanSizeWindow()
{
    if (! hostCallback)
        return true;

    // The same test JUCE's client makes before it asks the host to size the window.
    char what[] = "sizeWindow";
    return hostCallback (hostCanDoOpcode, 0, 0, what, 0.0f) == 1 || juce::PluginHostType().isAbletonLive();
}

} // namespace VTA
