// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

class BaseEditor;
class BaseProcessor;

// "Save Preset...": the editor's controls as a small text file that the user names.
namespace PresetExport
{
    // The file's text with "\n" line ends (the file gets CR LF): the header, an empty line,
    // one line per registered knob, then one per registered toggle, in registration order.
    juce::String text (const BaseEditor& editor);

    // Where the save dialog opens: the user's documents folder, or the home folder where there
    // is no documents folder.
    juce::File startFolder();

    // The name the dialog proposes: the program the controls were last set from, else the
    // product's name with " preset", with the extension of the file pattern.
    juce::String proposedFileName (BaseProcessor& processor);

    // Replaces target whole with the text; false when that did not work. A target that cannot
    // be written at all is left as it was.
    bool write (const BaseEditor& editor, const juce::File& target);

    // What the save dialog does when it closes: nothing when it was cancelled (no file) or the
    // editor has gone meanwhile, else writes and tells the user when that failed.
    void complete (juce::Component::SafePointer<BaseEditor> editor, const juce::File& target);

    // Opens the save dialog and returns at once.
    void launch (BaseEditor& editor);

    // The dialog's settings.
    inline constexpr const char* dialogTitle = "Save Preset...";
    inline constexpr const char* filePattern = "*.h";
    inline constexpr int dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
        | juce::FileBrowserComponent::warnAboutOverwriting;
}

} // namespace VTA
