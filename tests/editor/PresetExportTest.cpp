// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

#include "MessageBoxRecorder.h"

#include "editor/PresetExport.h"

#include <vector>

namespace
{

using namespace VTA::Test;
namespace PresetExport = VTA::PresetExport;

// Checks how the editor's controls become a preset file. PresetExport::text reads the controls,
// write puts that text into a file with CR LF line ends, and complete handles the outcome of the
// save dialog, including a cancelled dialog, an editor that has gone and a failed write.
// PresetExportTest calls these directly, while SaveDialogTest takes the whole way from the menu
// item through JUCE's dialog. The text below is the file of an untouched editor, and the
// changed-control cases get their expectation by replacing lines in it.
const juce::String defaultText = "Preset for Tarnix KQ-3\r\n"
                                 "\r\n"
                                 "Gain: 0.5\r\n"
                                 "Ratio: 0\r\n"
                                 "Attack: 0.5\r\n"
                                 "Release: 0.5\r\n"
                                 "Output: 0.611\r\n"
                                 "Power: 1 On\r\n"
                                 "Limit: 1 On\r\n"
                                 "Link: 1 On\r\n"
                                 "Ext SC: 0 Off\r\n";

// The byte count leaves out the terminating zero, so the block holds exactly what a file should
// contain.
juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// Bytes rather than text, so that line ends and stray bytes at the end count in a comparison. A
// file that can't be read gives an empty block, which fails against any expected text.
juce::MemoryBlock bytesIn (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Every file and folder under the folder, hidden ones included.
juce::StringArray everythingUnder (const juce::File& folder)
{
    juce::StringArray paths;

    // This pass leaves hidden entries out and the second picks up names that start with a dot, so
    // a hidden entry isn't listed twice.
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder,
                                        true,
                                        "*",
                                        juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        paths.add (entry.getFile().getFullPathName());

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getFullPathName());

    // Directory order is not fixed; sorting makes a listing taken before an action comparable with
    // one taken after it.
    paths.sort (false);
    return paths;
}

// Searches from the frontmost component down and returns null if there is none of this type. The
// cast accepts derived types too.
template <typename Type>
Type* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* found = dynamic_cast<Type*> (desktop.getComponent (i)))
            return found;

    return nullptr;
}

// Goes depth first: a child is tested, then everything inside it, then the next child. The parent
// itself is not tested, and null means there is no such component at any depth.
template <typename Type>
Type* findInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;

        if (auto* deeper = findInside<Type> (*child))
            return deeper;
    }

    return nullptr;
}

// The same depth-first search, but by the text the button shows, which must match exactly.
juce::TextButton* buttonCalled (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* deeper = buttonCalled (*child, text))
            return deeper;
    }

    return nullptr;
}

class PresetExportTest : public EditorTest
{
protected:
    // Runs before boxes is destroyed, so the recorder is still JUCE's default look-and-feel while
    // the editor and its windows close.
    ~PresetExportTest() override
    {
        editor.reset(); // takes an open save dialog with it
        pumpMessages();
    }

    MessageBoxRecorder boxes;

    // Lies inside the fixture's home folder, so listings of that folder cover the file and
    // anything left next to it.
    juce::File target (const char* name = "preset.h") const { return home.folder.getChildFile (name); }
};

TEST_F (PresetExportTest, DefaultsGiveTheElevenLinesWithCrLf)
{
    auto& ed = openEditor();

    // The text itself uses plain line feeds; the CR LF ends come in when the file is written.
    EXPECT_EQ (PresetExport::text (ed), defaultText.replace ("\r\n", "\n"));
    ASSERT_TRUE (PresetExport::write (ed, target()));
    EXPECT_EQ (bytesIn (target()), bytesOf (defaultText));
}

struct ControlCase
{
    const char* name;
    // Parameter ids with their normalised values from 0 to 1.
    std::vector<std::pair<const char*, float>> values;
    std::vector<std::pair<const char*, const char*>> lines; // replaced lines of the defaults
};

class ChangedControlsTest : public PresetExportTest,
                            public ::testing::WithParamInterface<ControlCase>
{};

TEST_P (ChangedControlsTest, WriteWhatTheControlsShow)
{
    auto& ed = openEditor();

    // No messages are pumped between these changes and the write, so the controls have to follow
    // their parameters at once for the file to come out right.
    for (const auto& [id, value] : GetParam().values)
        parameter (id).setValueNotifyingHost (value);

    auto expected = defaultText;

    // The line end is part of the match, so a line is replaced as a whole and not where its text
    // merely begins another. Controls set to their default, such as Ratio 0, need no entry.
    for (const auto& [before, after] : GetParam().lines)
        expected = expected.replace (juce::String (before) + "\r\n", juce::String (after) + "\r\n");

    ASSERT_TRUE (PresetExport::write (ed, target()));
    EXPECT_EQ (bytesIn (target()).toString(), expected);
}

// Numbers are written with six significant digits and no trailing zeros: 0.123456789 becomes
// 0.123457, 0.00001 becomes 1e-05 and 1.0 becomes 1.
INSTANTIATE_TEST_SUITE_P (
    PresetExport, ChangedControlsTest,
    ::testing::Values (
        ControlCase { "ExtScOn", { { "Ext SC", 1.0f } }, { { "Ext SC: 0 Off", "Ext SC: 1 On" } } },
        ControlCase { "PowerOff", { { "Power", 0.0f } }, { { "Power: 1 On", "Power: 0 Off" } } },
        ControlCase { "GainOneRatioZero", { { "Gain", 1.0f }, { "Ratio", 0.0f } }, { { "Gain: 0.5", "Gain: 1" } } },
        ControlCase {
            "All",
            { { "Ext SC", 1.0f }, { "Power", 0.0f }, { "Gain", 1.0f }, { "Ratio", 0.0f } },
            { { "Ext SC: 0 Off", "Ext SC: 1 On" }, { "Power: 1 On", "Power: 0 Off" }, { "Gain: 0.5", "Gain: 1" } } },
        ControlCase { "SixSignificantDigits",
                      { { "Attack", 0.123456789f }, { "Release", 0.00001f }, { "Ratio", 1.0f } },
                      { { "Attack: 0.5", "Attack: 0.123457" },
                        { "Release: 0.5", "Release: 1e-05" },
                        { "Ratio: 0", "Ratio: 1" } } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (PresetExportTest, TheControlsCountNotTheParameters)
{
    auto& ed = openEditor();

    // Moved without telling anyone, so the parameters keep their values.
    ed.knobs[0]->setValue (0.25, juce::dontSendNotification);
    ed.buttons[3]->setToggleState (true, juce::dontSendNotification);
    // Confirms that the parameter still holds 0.5, so the 0.25 expected below can only have come
    // from the knob.
    ASSERT_EQ (parameter ("Gain").getValue(), 0.5f);

    const auto text = PresetExport::text (ed);
    EXPECT_TRUE (text.contains ("\nGain: 0.25\n")) << text;
    EXPECT_TRUE (text.endsWith ("\nExt SC: 1 On\n")) << text;
}

TEST_F (PresetExportTest, AnExistingFileIsReplacedWholeAndNothingIsLeftBeside)
{
    auto& ed = openEditor();
    // The old content is far longer than a preset, so writing over it without cutting the file
    // would leave a tail that the byte comparison finds.
    ASSERT_TRUE (target().replaceWithText (juce::String::repeatedString ("older and much longer text\n", 200)));
    const auto before = everythingUnder (home.folder);

    ASSERT_TRUE (PresetExport::write (ed, target()));

    EXPECT_EQ (bytesIn (target()), bytesOf (defaultText));
    // An unchanged listing also shows that no temporary file stayed behind.
    EXPECT_EQ (everythingUnder (home.folder), before);
}

TEST_F (PresetExportTest, ACancelledDialogWritesNothing)
{
    auto& ed = openEditor();
    const auto before = everythingUnder (home.folder);

    // An empty File is how a cancelled dialog reports its result. It must end quietly, without a
    // box about a failed write.
    PresetExport::complete (&ed, juce::File());
    pumpMessages();

    EXPECT_EQ (everythingUnder (home.folder), before);
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_F (PresetExportTest, ACompletionAfterTheEditorHasGoneWritesNothing)
{
    // The safe pointer turns null when the editor is deleted. The target is a valid one, so the
    // missing editor alone has to stop the write, before any control is read.
    juce::Component::SafePointer<VTA::BaseEditor> gone (&openEditor());
    editor.reset();

    PresetExport::complete (gone, target());
    pumpMessages();

    EXPECT_FALSE (target().exists());
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_F (PresetExportTest, AFailedWriteIsReportedAndChangesNothing)
{
    auto& ed = openEditor();
    const auto folder = home.folder.getChildFile ("folder");
    ASSERT_TRUE (folder.createDirectory());
    const auto before = everythingUnder (home.folder);

    const auto inMissingFolder = home.folder.getChildFile ("missing/preset.h");

    // Two different failures: the folder for the file doesn't exist, or the target is itself a
    // folder. The listing compared at the end shows that neither the missing folder nor a partial
    // file was made.
    for (const auto& bad : { inMissingFolder, folder })
    {
        EXPECT_FALSE (PresetExport::write (ed, bad)) << bad.getFullPathName();

        // Cleared in each round so that the count of one below refers to this file alone.
        boxes.boxes.clear();
        PresetExport::complete (&ed, bad);

        ASSERT_EQ (boxes.boxes.size(), 1u) << bad.getFullPathName();
        const auto& box = boxes.boxes.front();
        EXPECT_EQ (box.title, "Tarnix KQ-3");
        EXPECT_EQ (box.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (box.message.contains (bad.getFullPathName())) << box.message;
        EXPECT_EQ (box.associated, &ed);
        // Closes this round's warning before the next file is tried.
        MessageBoxRecorder::closeAll();
    }

    EXPECT_EQ (everythingUnder (home.folder), before);
    EXPECT_TRUE (folder.isDirectory());
}

// Through the menu item of the real editor and JUCE's own save dialog, which is what this
// platform has when neither of the desktop dialog programs is installed. The home folder has
// a documents folder unless a test asks for none.
class SaveDialogTest : public PresetExportTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no test here waits for a dialog
        // that belongs to another program.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a desktop file dialog program is installed; JUCE's own dialog is not used";

        documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        // Some tests delete this folder with everything in it. The check makes sure it is the one
        // inside the temporary home, not the documents of whoever runs the tests.
        ASSERT_TRUE (documents.isAChildOf (home.folder)) << documents.getFullPathName();
        ASSERT_TRUE (documents.createDirectory());
    }

    // Stores pointers to the open dialog and to the file browser inside it. A failed assertion
    // here only leaves this function, so the tests call it within ASSERT_NO_FATAL_FAILURE, which
    // ends them before a null pointer is used.
    void openDialog()
    {
        openEditor().menu.menuItemChosen (VTA::Menu::savePresetId);
        dialog = findOnDesktop<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        browser = findInside<juce::FileBrowserComponent> (*dialog);
        ASSERT_NE (browser, nullptr);
    }

    // The click is posted, and the pump carries it out together with what follows from it, so a
    // save has been written or refused when this returns. It returns nothing because ASSERT_NE
    // needs a void function.
    void press (juce::Component& parent, const juce::String& text)
    {
        auto* button = buttonCalled (parent, text);
        ASSERT_NE (button, nullptr) << text;
        button->triggerClick();
        pumpMessages();
    }

    void chooseAndSave (const juce::String& name)
    {
        // Fills in the name as if typed; the disk is not touched until the button is pressed. The
        // name may contain a folder, as in "plain/preset.h".
        browser->setFileName (name);
        press (*dialog, "Save");
    }

    juce::File documents;
    // Neither pointer is owned here, and both are stale once the dialog has closed; later checks
    // search the desktop again instead.
    juce::FileChooserDialogBox* dialog = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
};

TEST_F (SaveDialogTest, StartsInTheDocumentsFolderInSaveMode)
{
    ASSERT_NO_FATAL_FAILURE (openDialog());

    EXPECT_EQ (dialog->getName(), "Save Preset...");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (browser->isSaveMode());
    EXPECT_EQ (browser->getRoot(), documents);
    // Compares the whole set of flags, so one added or dropped shows up. The overwrite warning is
    // the one that the test with an existing file depends on.
    EXPECT_EQ (PresetExport::dialogFlags,
               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::warnAboutOverwriting);
}

TEST_F (SaveDialogTest, WithoutADocumentsFolderItStartsInTheHomeFolder)
{
    // Removed before the dialog opens, since that is when the starting folder is chosen.
    ASSERT_TRUE (documents.deleteRecursively());
    ASSERT_NO_FATAL_FAILURE (openDialog());

    EXPECT_EQ (browser->getRoot(), home.folder);
    EXPECT_EQ (browser->getSelectedFile (0), home.folder.getChildFile ("Tarnix KQ-3 preset.h"))
        << "not a file named after the missing folder";

    press (*dialog, "Save");

    EXPECT_EQ (bytesIn (home.folder.getChildFile ("Tarnix KQ-3 preset.h")), bytesOf (defaultText));
    // Saving must not bring the missing folder back.
    EXPECT_FALSE (home.folder.getChildFile ("Documents").exists());
}

TEST_F (SaveDialogTest, ADocumentsPathThatIsAFileIsNotTakenForAFolder)
{
    ASSERT_TRUE (documents.deleteRecursively());
    // The path now exists but isn't a folder, so a check for mere existence would start the dialog
    // in the wrong place.
    ASSERT_TRUE (documents.replaceWithText ("not a folder"));
    ASSERT_NO_FATAL_FAILURE (openDialog());

    EXPECT_EQ (browser->getRoot(), home.folder);
    EXPECT_EQ (browser->getSelectedFile (0), home.folder.getChildFile ("Tarnix KQ-3 preset.h"));
}

struct ProposedNameCase
{
    const char* name;
    int program; // -1 for none chosen since the editor's processor was made
    const char* fileName;
};

class ProposedNameTest : public SaveDialogTest,
                         public ::testing::WithParamInterface<ProposedNameCase>
{};

TEST_P (ProposedNameTest, TheDialogProposesTheProgramInForce)
{
    if (GetParam().program >= 0)
    {
        // Until a block has been processed, the processor takes the first program change for the
        // host's start-up one and ignores it. Without this call the dialog would propose the name
        // for no program.
        processOneBlock();
        processor->setCurrentProgram (GetParam().program);
    }

    ASSERT_NO_FATAL_FAILURE (openDialog());
    EXPECT_EQ (browser->getSelectedFile (0), documents.getChildFile (GetParam().fileName));

    // Saves under the proposed name unchanged, which shows that the name works as a file name and
    // isn't just displayed.
    press (*dialog, "Save");
    EXPECT_TRUE (documents.getChildFile (GetParam().fileName).existsAsFile());
}

// A chosen program gives its own name, so program 2 proposes "Tight.h"; with none chosen the name
// is built from the plug-in's.
INSTANTIATE_TEST_SUITE_P (PresetExport, ProposedNameTest,
                          ::testing::Values (ProposedNameCase { "NoneChosen", -1, "Tarnix KQ-3 preset.h" },
                                             ProposedNameCase { "Default", 0, "Default.h" },
                                             ProposedNameCase { "Tight", 2, "Tight.h" },
                                             ProposedNameCase { "Subtle", 6, "Subtle.h" }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (SaveDialogTest, AStateRestoredSinceTheProgramProposesNoProgramName)
{
    processOneBlock();
    processor->setCurrentProgram (2);
    // Moves the state away from program 2, so the restored values match no program and the
    // proposal falls back to the general name.
    parameter ("Gain").setValueNotifyingHost (0.25f); // no program holds this
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());

    ASSERT_NO_FATAL_FAILURE (openDialog());
    EXPECT_EQ (browser->getSelectedFile (0), documents.getChildFile ("Tarnix KQ-3 preset.h"));
}

TEST_F (SaveDialogTest, AStateRestoredThatHoldsAProgramProposesItsName)
{
    processOneBlock();
    processor->setCurrentProgram (2);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // Moves to another program before restoring. Otherwise program 2 would still be current, and
    // "Tight.h" would prove nothing about the restored state.
    processor->setCurrentProgram (0);
    processor->setStateInformation (state.getData(), (int) state.getSize());

    ASSERT_NO_FATAL_FAILURE (openDialog());
    EXPECT_EQ (browser->getSelectedFile (0), documents.getChildFile ("Tight.h"));
}

TEST_F (SaveDialogTest, AFailedWriteIsReportedInAMessageBoxOfTheEditor)
{
    // Permissions do not stop root; a plain file where the folder should be stops anyone.
    const auto plain = documents.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("a plain file"));
    const auto before = everythingUnder (home.folder);
    ASSERT_NO_FATAL_FAILURE (openDialog());

    // Asks for a file below something that is itself a file, so neither the folder nor the preset
    // can be created.
    chooseAndSave ("plain/preset.h");

    // The dialog goes away although the write failed; the failure is reported in a box of its own.
    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
    ASSERT_EQ (boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes.front();
    EXPECT_EQ (box.title, "Tarnix KQ-3");
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box.message, "The preset could not be saved as\n" + plain.getChildFile ("preset.h").getFullPathName());
    EXPECT_EQ (box.associated, editor.get());
    EXPECT_NE (MessageBoxRecorder::open(), nullptr);

    EXPECT_EQ (everythingUnder (home.folder), before);
    // The listing holds only names, so the content of the file in the way is checked separately.
    EXPECT_EQ (plain.loadFileAsString(), "a plain file");
}

TEST_F (SaveDialogTest, SavingWritesTheFile)
{
    ASSERT_NO_FATAL_FAILURE (openDialog());
    chooseAndSave ("mine.h");

    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
    EXPECT_EQ (bytesIn (documents.getChildFile ("mine.h")), bytesOf (defaultText));
}

TEST_F (SaveDialogTest, AnExistingFileIsAskedAboutThenReplacedWhole)
{
    const auto existing = documents.getChildFile ("old.h");
    ASSERT_TRUE (existing.replaceWithText ("#define OLD 1\n"));

    ASSERT_NO_FATAL_FAILURE (openDialog());
    chooseAndSave ("old.h");

    // The question about overwriting is an alert window of its own on top of the dialog, so its
    // button is searched for there.
    auto* question = findOnDesktop<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    // replaceWithText writes CR LF line ends by default, which is why the line feed given above
    // reads back as "\r\n".
    EXPECT_EQ (existing.loadFileAsString(), "#define OLD 1\r\n") << "untouched while the question is open";

    press (*question, "Overwrite");

    EXPECT_EQ (bytesIn (existing), bytesOf (defaultText));
}

TEST_F (SaveDialogTest, CancellingWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE (openDialog());
    // Taken after the dialog has opened, so the comparison covers just what cancelling does.
    const auto before = everythingUnder (home.folder);

    press (*dialog, "Cancel");

    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
    EXPECT_EQ (everythingUnder (home.folder), before);
}

TEST_F (SaveDialogTest, ClosingTheEditorClosesTheDialogAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE (openDialog());
    // A name is filled in, so if closing were taken for a confirmation there would be a file to
    // find.
    browser->setFileName ("late.h");
    const auto before = everythingUnder (home.folder);

    // The dialog must not outlive the editor whose controls it would save. The pump gives a late
    // completion the chance to run before the checks.
    editor.reset();
    pumpMessages();

    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
    EXPECT_EQ (everythingUnder (home.folder), before);
}

} // namespace
