// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PluginInfo.h"

#include "editor/ProductInfo.h"
#include "processor/BaseProcessor.h"

#include <cmath>
#include <limits>

namespace VTA
{

namespace
{
    // Truncation toward zero; a rate no integer can hold shows as 0 rather than as garbage.
    juce::int64 wholeHertz (double sampleRate)
    {
        // The largest int64, 2^63 - 1, has no exact double and rounds up to 2^63, the first value
        // that no longer fits. The test below therefore needs >= and not >.
        constexpr auto limit = static_cast<double> (std::numeric_limits<juce::int64>::max());

        // This must come before the cast, since converting NaN, an infinity or an out-of-range
        // double to an integer is undefined behaviour.
        if (! std::isfinite (sampleRate) || std::abs (sampleRate) >= limit)
            return 0;

        // For example, 44100.7 becomes 44100.
        return static_cast<juce::int64> (sampleRate);
    }
}

juce::String pluginInfoText (const BaseProcessor& processor)
{
    // The host may prepare the processor meanwhile; each value is read once, as it stands.
    const int numInputs = processor.preparedNumInputs.load();
    const int numOutputs = processor.preparedNumOutputs.load();
    const int blockSize = processor.preparedBlockSize.load();
    const double sampleRate = processor.preparedSampleRate.load();

    juce::String text;
    text << "Plugin: " << ProductInfo::pluginName << "\nVersion: " << ProductInfo::version << " BUILD "
         << ProductInfo::buildNumber
         << "\nFormat: " << juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType)
         << "\n\nOS: " << juce::SystemStats::getOperatingSystemName() << " (" << juce::SystemStats::getCpuModel().trim()
         << " " << juce::SystemStats::getCpuVendor() << ")"
         << "\n\nHost: " << juce::PluginHostType().getHostDescription() << "\n\nChannel Config: " << numInputs << "-"
         << numOutputs << "\nBlocksize: " << blockSize << " Samples"
         << "\nSamplerate: " << wholeHertz (sampleRate) << " Hz";
    return text;
}

void showPluginInfo (juce::Component& editor, const BaseProcessor& processor)
{
    // The text is built before the box opens and does not follow later changes. With no callback
    // given, nothing here learns when the box is closed.
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon,
                                                 ProductInfo::pluginName,
                                                 pluginInfoText (processor),
                                                 &editor,
                                                 nullptr);
}

} // namespace VTA
