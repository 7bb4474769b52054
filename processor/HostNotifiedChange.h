// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace VTA
{

// Sets a parameter as one edit the host records: begin gesture, the value and its listeners,
// end gesture.
inline void setNotifyingHost (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
    parameter.endChangeGesture();
}

} // namespace VTA
