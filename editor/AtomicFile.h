// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace VTA
{

// Writes a whole file beside the target and renames it over the target, so that a crash or a
// full disk leaves either the old file or the new one, never a part of one. The writer returns
// false to give up; so does a stream that failed. False means the target was left as it was.
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);

} // namespace VTA
