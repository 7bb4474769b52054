// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD

namespace VTA::Links
{

// Opens an address or a file with the desktop's opener, in the background; the other
// platforms use JUCE's own launches.
void openWithDesktop (const juce::String& target);

} // namespace VTA::Links

#endif
