// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

class BaseProcessor;

// The text of the "Plugin/DAW Info..." box: the product, its format, the system, the host and
// what the host last prepared the processor with.
juce::String pluginInfoText (const BaseProcessor& processor);

// Shows that text in a message box that belongs to the editor's window; returns at once.
void showPluginInfo (juce::Component& editor, const BaseProcessor& processor);

} // namespace VTA
