// SPDX-License-Identifier: GPL-3.0-or-later
// The settings menu's link, information and export items and the banner, through the real editor.

#include "MachineFacts.h"
#include "MessageBoxRecorder.h"
#include "RecordingPlatform.h"
#include "StandInOpener.h"

#include "editor/PluginInfo.h"

namespace
{

using namespace VTA::Test;
using Id = VTA::Menu::ItemId;

// Drives the settings menu and the banner button of a real editor and checks what comes out of it:
// a browser address, an opened document, a message box or the save dialog. MenuActionsTest has a
// RecordingPlatform that collects the requests, while EditorLaunchTest sets it to the system's
// launches, so that the address arrives at a StandInOpener. Each LaunchCase there runs twice, once
// with an opener and once without, where the address must turn up in a box instead. Both fixtures
// close the editor in their destructor, while the platform and the box recorder still exist.
const juce::String site = "https://www.vantrel-audio.example";

class MenuActionsTest : public EditorTest
{
protected:
    // The editor belongs to the base fixture and would outlive the members below. Resetting it
    // here, then pumping, lets closing work finish while platform and boxes are still alive.
    ~MenuActionsTest() override
    {
        editor.reset();
        pumpMessages();
    }

    RecordingPlatform platform;
    MessageBoxRecorder boxes;
};

TEST_F (MenuActionsTest, CheckForUpdatesOpensTheAccountPage)
{
    openEditor().menu.menuItemChosen (Id::checkForUpdatesId);

    ASSERT_EQ (platform.browser.size(), 1u);
    EXPECT_EQ (platform.browser.front(), site + "/myaccount/licensemanager");
    EXPECT_TRUE (platform.documents.empty());
}

TEST_F (MenuActionsTest, TheBannerOpensTheHomePage)
{
    // triggerClick only posts the click, so without the pump the checks would run before the
    // button has acted.
    openEditor().bannerButton.triggerClick();
    pumpMessages();

    ASSERT_EQ (platform.browser.size(), 1u);
    EXPECT_EQ (platform.browser.front(), site);
}

TEST_F (MenuActionsTest, OpenManualOpensTheInstalledOne)
{
    // Installed before the item is chosen: the same item without a manual asks for the download
    // instead, as the next test shows.
    const auto manual = platform.installManual();
    openEditor().menu.menuItemChosen (Id::openManualId);

    ASSERT_EQ (platform.documents.size(), 1u);
    EXPECT_EQ (platform.documents.front(), manual);
    EXPECT_TRUE (platform.browser.empty());
}

TEST_F (MenuActionsTest, OpenManualWithoutOneAsksForTheDownload)
{
    openEditor().menu.menuItemChosen (Id::openManualId);

    ASSERT_EQ (platform.browser.size(), 1u);
    EXPECT_TRUE (platform.browser.front().endsWith ("/VantrelAudio_Tarnix KQ-3_Manual.pdf"))
        << platform.browser.front();
    EXPECT_TRUE (platform.documents.empty());
}

TEST_F (MenuActionsTest, InfoShowsTheInformationBoxOfTheEditor)
{
    auto& ed = openEditor();
    // The box reports what the processor was last prepared with, so this comes before the menu
    // item: 48000.0 and 128 become "Samplerate: 48000 Hz" and "Blocksize: 128 Samples".
    processor->prepareToPlay (48000.0, 128);

    ed.menu.menuItemChosen (Id::infoId);

    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes.front().title, "Tarnix KQ-3");
    EXPECT_EQ (boxes.boxes.front().message,
               "Plugin: Tarnix KQ-3\nVersion: 3.0.0 BUILD 332\nFormat: Undefined\n\n" + systemLineOfThisMachine()
                   + "\n\nHost: Unknown\n\nChannel Config: 4-2\nBlocksize: 128 Samples\nSamplerate: 48000 Hz");
    EXPECT_EQ (boxes.boxes.front().associated, &ed);
    EXPECT_TRUE (platform.browser.empty());
}

TEST_F (MenuActionsTest, SavePresetOpensTheSaveDialog)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog program is installed; JUCE's own dialog is not used";

    openEditor().menu.menuItemChosen (Id::savePresetId);

    // The desktop keeps its frontmost component at the highest index, which is where a dialog that
    // has just opened is expected.
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (
        juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset...");
}

TEST_F (MenuActionsTest, NoLinkItemTouchesTheSettingsFile)
{
    auto& ed = openEditor();

    for (const auto id : { Id::checkForUpdatesId, Id::openManualId })
        ed.menu.menuItemChosen (id);

    // The folder itself must be missing, which is stricter than an unchanged file: neither item
    // may even create the place for the settings.
    EXPECT_FALSE (home.configFolder().exists());
}

int screenWidth (const juce::Component& window)
{
    // The user area leaves out task bars and docks. The lookup gives a pointer that is used
    // directly, so at least one display has to exist.
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea.getWidth();
}

// Through the system's launches, with a stand-in opener on the path or none at all.
struct LaunchCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; the editor comes
    // in as the argument.
    void (*action) (VTA::BaseEditor&);
    bool manualInstalled;
    juce::String address; // under the program-files folder for an installed manual
};

class EditorLaunchTest : public EditorTest,
                         public ::testing::WithParamInterface<LaunchCase>
{
protected:
    ~EditorLaunchTest() override
    {
        editor.reset();
        pumpMessages();
    }

    // Installs the manual first, because the menu item looks for it when chosen, and pumps last,
    // because the banner's click is only posted. A test must create its StandInOpener before
    // calling this, so that the launch meets it. The editor is returned for comparison with the
    // component a box belongs to.
    VTA::BaseEditor& launch()
    {
        if (GetParam().manualInstalled)
            platform.installManual();

        auto& ed = openEditor();
        GetParam().action (ed);
        pumpMessages();
        return ed;
    }

    juce::String expectedAddress() const
    {
        // Without an installed manual the case holds the complete web address.
        if (! GetParam().manualInstalled)
            return GetParam().address;

        // The folder goes into the expected address as it is, without percent-encoding, so the
        // comparison holds only for a path that needs none. The case adds the encoded rest, such
        // as "/Vantrel%20Audio/Manuals/Tarnix%20KQ-3.pdf".
        EXPECT_TRUE (isPlainPath (platform.programFiles.getFullPathName())) << platform.programFiles.getFullPathName();
        return "file://" + platform.programFiles.getFullPathName() + GetParam().address;
    }

    RecordingPlatform platform { RecordingPlatform::Launches::system };
    MessageBoxRecorder boxes;
};

TEST_P (EditorLaunchTest, TheOpenerGetsTheEncodedAddress)
{
    const StandInOpener opener;
    launch();

    EXPECT_EQ (opener.request(), expectedAddress());
    // The address must arrive as a single argument; a manual name with a raw space could be split
    // into several.
    EXPECT_EQ (opener.argumentCount(), 1);
    EXPECT_TRUE (boxes.boxes.empty());
}

TEST_P (EditorLaunchTest, WithoutAnOpenerTheAddressIsShownForCopying)
{
    // Must exist before launch(), which does the opening.
    const StandInOpener none (StandInOpener::Desktop::withoutOpener);
    auto& ed = launch();

    ASSERT_EQ (boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes.front();
    EXPECT_EQ (box.title, "Tarnix KQ-3");
    EXPECT_EQ (box.message, "No program to open this address was found. Copy it from here into your browser:");
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box.buttons, juce::StringArray ("OK"));
    EXPECT_EQ (box.associated, &ed);

    auto* window = MessageBoxRecorder::open();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal());

    auto* field = dynamic_cast<juce::TextEditor*> (window->findChildWithID ("address"));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), expectedAddress());
    EXPECT_TRUE (field->isReadOnly());
    EXPECT_TRUE (field->isVisible());
    // Either the text fits, or the field already takes half the usable screen width. On a screen
    // with 1000 usable pixels, a field of 500 may cut the address and a field of 400 may not.
    EXPECT_TRUE (field->getTextWidth() <= field->getWidth() || field->getWidth() >= screenWidth (*window) / 2)
        << "the address is cut only where the screen is too narrow for it";
    EXPECT_TRUE (window->getLocalBounds().contains (field->getBounds()));
}

// The names become the last part of the test names, so they hold letters only; googletest accepts
// no spaces or dashes there.
INSTANTIATE_TEST_SUITE_P (
    MenuActions, EditorLaunchTest,
    ::testing::Values (
        LaunchCase { "CheckForUpdates",
                     [] (VTA::BaseEditor& ed) { ed.menu.menuItemChosen (Id::checkForUpdatesId); },
                     false,
                     site + "/myaccount/licensemanager" },
        LaunchCase { "Banner", [] (VTA::BaseEditor& ed) { ed.bannerButton.triggerClick(); }, false, site },
        LaunchCase { "ManualDownload",
                     [] (VTA::BaseEditor& ed) { ed.menu.menuItemChosen (Id::openManualId); },
                     false,
                     site + "/files/content/products/orrin_zv-22/VantrelAudio_Tarnix%20KQ-3_Manual.pdf" },
        LaunchCase { "InstalledManual",
                     [] (VTA::BaseEditor& ed) { ed.menu.menuItemChosen (Id::openManualId); },
                     true,
                     "/Vantrel%20Audio/Manuals/Tarnix%20KQ-3.pdf" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
