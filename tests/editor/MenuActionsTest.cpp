// SPDX-License-Identifier: GPL-3.0-or-later
// The settings menu's link, information and export items and the banner, through the real editor.

#include "MachineFacts.h"
#include "MessageBoxRecorder.h"
#include "RecordingPlatform.h"

#include "editor/PluginInfo.h"

namespace
{

using namespace VTA::Test;
using Id = VTA::Menu::ItemId;

// Drives the settings menu and the banner of a real editor and checks what reaches the outside.
// Each test opens the editor, chooses an item by its id or clicks the banner, and reads the result
// from the platform recorder, the message box recorder, the desktop's windows or the settings
// folder. Both recorders must outlive the editor, which the fixture's destructor takes care of.
const juce::String site = "https://www.vantrel-audio.example";

class MenuActionsTest : public EditorTest
{
protected:
    ~MenuActionsTest() override
    {
        // Members of this class are destroyed before those of the base, which owns the editor.
        // Closing the editor here and running the pending messages lets late work still find the
        // recorders.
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
    openEditor().bannerButton.triggerClick();
    // triggerClick only posts the click, so nothing is recorded until the messages are run.
    pumpMessages();

    ASSERT_EQ (platform.browser.size(), 1u);
    EXPECT_EQ (platform.browser.front(), site);
}

TEST_F (MenuActionsTest, OpenManualOpensTheInstalledOne)
{
    // The manual must be in place before the item is chosen, because the item looks for it at that
    // moment.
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
    EXPECT_TRUE (platform.browser.front().endsWith ("/VantrelAudio_Tarnix KQ-3_Manual.pdf")) << platform.browser.front();
    EXPECT_TRUE (platform.documents.empty());
}

TEST_F (MenuActionsTest, InfoShowsTheInformationBoxOfTheEditor)
{
    auto& ed = openEditor();
    // Supplies the 48000 Hz and 128 samples that the box must report, so it comes before the item
    // is chosen.
    processor->prepareToPlay (48000.0, 128);

    ed.menu.menuItemChosen (Id::infoId);

    ASSERT_EQ (boxes.boxes.size(), 1u);
    EXPECT_EQ (boxes.boxes.front().title, "Tarnix KQ-3");
    EXPECT_EQ (boxes.boxes.front().message, "Plugin: Tarnix KQ-3\nVersion: 3.0.0 BUILD 332\nFormat: Undefined\n\n" + systemLineOfThisMachine() + "\n\nHost: Unknown\n\nChannel Config: 4-2\nBlocksize: 128 Samples\nSamplerate: 48000 Hz");
    EXPECT_EQ (boxes.boxes.front().associated, &ed);
    EXPECT_TRUE (platform.browser.empty());
}

TEST_F (MenuActionsTest, SavePresetOpensTheSaveDialog)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog program is installed; JUCE's own dialog is not used";

    openEditor().menu.menuItemChosen (Id::savePresetId);

    // The newest window is expected last in the desktop's list. Any other kind of component makes
    // the cast null and fails the assertion.
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset...");
}

TEST_F (MenuActionsTest, NoLinkItemTouchesTheSettingsFile)
{
    auto& ed = openEditor();

    for (const auto id : { Id::checkForUpdatesId, Id::openManualId })
        ed.menu.menuItemChosen (id);

    // The whole folder must be absent, so opening the editor must not write settings either.
    EXPECT_FALSE (home.configFolder().exists());
}

} // namespace
