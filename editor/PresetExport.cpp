// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PresetExport.h"

#include "editor/BaseEditor.h"
#include "editor/ProductInfo.h"
#include "processor/BaseProcessor.h"

namespace VTA::PresetExport
{

namespace
{
    // The editor's property that holds its save dialog, so that the dialog lives as long as the
    // editor and no longer: closing the editor closes the dialog, whose completion then never runs.
    const juce::Identifier chooserProperty ("presetExportChooser");

    struct HeldChooser : juce::ReferenceCountedObject
    {
        explicit HeldChooser (const juce::File& proposed)
            : chooser (dialogTitle, proposed, filePattern, true, false, nullptr)
        {}

        juce::FileChooser chooser;
    };

    juce::String choiceText (const BaseProcessor& processor, const juce::String& id, int index)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id)))
            return choice->choices[index];

        return {};
    }

    juce::MemoryBlock bytesOnDisk (const juce::String& text)
    {
        const auto withLineEnds = text.replace ("\n", "\r\n");
        return { withLineEnds.toRawUTF8(), withLineEnds.getNumBytesAsUTF8() };
    }
}

juce::String text (const BaseEditor& editor)
{
    juce::String result;
    result << "Preset for " << ProductInfo::pluginName << "\n\n";

    // What the controls show, not what the parameters hold.
    for (const auto* knob : editor.knobs)
        result << knob->getComponentID() << ": " << juce::String (knob->getValue()) << "\n";

    for (const auto* button : editor.buttons)
    {
        const auto index = button->getToggleState() ? 1 : 0;
        const auto id = button->getComponentID();
        result << id << ": " << index << " " << choiceText (editor.baseProcessor, id, index) << "\n";
    }

    return result;
}

juce::File startFolder()
{
    // A start that is not a folder would be taken for the file's name.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::String proposedFileName (BaseProcessor& processor)
{
    const auto inForce = processor.programInForce.load();
    auto name =
        inForce >= 0 && inForce < processor.getNumPrograms() ? processor.getProgramName (inForce) : juce::String();

    if (name.isEmpty())
        name = juce::String (ProductInfo::pluginName) + " preset";

    return juce::File::createLegalFileName (name + juce::String (filePattern).fromLastOccurrenceOf ("*", false, false));
}

bool write (const BaseEditor& editor, const juce::File& target)
{
    // JUCE's replace cannot tell a failed write into its temporary file: it would move what
    // there is of it over the target. What can be known before is checked before.
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    const auto content = text (editor);

    if (! target.replaceWithText (content))
        return false;

    // And a full disk shows as a file that is not what we wrote.
    juce::MemoryBlock written;
    return target.loadFileAsData (written) && written == bytesOnDisk (content);
}

void complete (juce::Component::SafePointer<BaseEditor> editor, const juce::File& target)
{
    auto* owner = editor.getComponent();

    if (owner == nullptr || target.getFullPathName().isEmpty())
        return;

    if (! write (*owner, target))
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                     ProductInfo::pluginName,
                                                     "The preset could not be saved as\n" + target.getFullPathName(),
                                                     owner,
                                                     nullptr);
}

void launch (BaseEditor& editor)
{
    juce::ReferenceCountedObjectPtr<HeldChooser> held (
        new HeldChooser (startFolder().getChildFile (proposedFileName (editor.baseProcessor))));

    // Takes the place of the last one, which has long finished: the dialog is modal.
    editor.getProperties().set (chooserProperty, juce::var (held.get()));

    juce::Component::SafePointer<BaseEditor> safeEditor (&editor);

    held->chooser.launchAsync (dialogFlags, [safeEditor] (const juce::FileChooser& closed) {
        complete (safeEditor, closed.getResult());
    });
}

} // namespace VTA::PresetExport
