// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD

namespace VTA::WebLinks
{

// Opens an address with the desktop's opener, in the background; false when there is no
// opener to start. The other platforms use JUCE's own launches.
bool openWithDesktop (const juce::String& address);

} // namespace VTA::WebLinks

#endif
