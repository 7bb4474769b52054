// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

namespace VTA::WebLinks
{

// The address with every byte that may not stand in a URL as it is (a blank, a control, a byte
// of a non-ASCII character, one of " < > \ ^ ` { | }) percent-encoded as UTF-8. What a URL may
// hold stays, so does an escape already made: an encoded address comes back unchanged.
juce::String encodedAddress (const juce::String& address);

// The file:// address of a file by its full path, percent-encoded but for the separators (a
// Windows path gets forward slashes, its drive letter keeps its colon, a share's server
// becomes the address's host).
juce::String fileAddress (const juce::String& fullPath);

} // namespace VTA::WebLinks
