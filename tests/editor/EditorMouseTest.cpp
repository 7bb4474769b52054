// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "WidgetTestSupport.h"

#include "processor/ParameterLink.h"

namespace
{

using namespace VTA::Test;
using juce::ModifierKeys;

// Drives an open editor with simulated mouse input and checks what follows: a menu, the link
// between Gain and Output, or the About panel coming and going. Points are relative to the editor,
// and clickAt and dragUp pause first so that a gesture does not join the one before it into a
// double click. Tests that close the editor themselves use the plain EditorTest fixture, as the
// mouse harness refers to the editor and must go first.
constexpr auto left = ModifierKeys::leftButtonModifier;
constexpr auto right = ModifierKeys::rightButtonModifier;

// Whether a popup menu is open; closes it.
bool menuWasOpened()
{
    // Asking also closes: the call returns true if a menu was open, and a second call straight
    // after it would return false.
    const auto open = juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(); // closed menus go away asynchronously
    return open;
}

class EditorMouseTest : public EditorTest
{
protected:
    void SetUp() override
    {
        openEditor();
        // The harness needs an existing editor, so this comes second. The check below makes sure
        // that no menu from elsewhere is taken for this test's own.
        mouse = std::make_unique<MouseHarness> (*editor);
        ASSERT_FALSE (menuWasOpened());
    }

    // Lets go of the harness while its editor still exists; the fixture closes the editor later,
    // in its destructor.
    void TearDown() override { mouse.reset(); }

    void clickAt (juce::Point<int> p, ModifierKeys::Flags button)
    {
        mouse->pause();
        mouse->click (p, button);
    }

    // Presses at the knob's centre, moves up by the given pixels in small steps, releases.
    void dragUp (VTA::Knob& knob, int pixels, ModifierKeys::Flags button)
    {
        mouse->pause();
        const auto start = knob.getBounds().getCentre();
        mouse->move (start);
        mouse->press (start, button);

        for (int moved = 1; moved <= pixels; ++moved)
            mouse->drag (start.translated (0, -moved), button);

        // Releases where the last step ended, so the release adds no movement of its own.
        mouse->release (start.translated (0, -pixels));
    }

    float valueOf (const char* id) { return parameter (id).getValue(); }

    VTA::ParameterLink& link() { return *processor->parameterLink; }

    std::unique_ptr<MouseHarness> mouse;
};

TEST_F (EditorMouseTest, RightReleaseOverTheBackgroundOpensTheMenu)
{
    // At y 20 the point lies above the knobs, which begin at y 33, so it meets only the
    // background.
    clickAt ({ 500, 20 }, right);
    EXPECT_TRUE (menuWasOpened());
}

TEST_F (EditorMouseTest, RightReleaseOverTheBareBottomBarOpensTheMenu)
{
    // Lies in the bar below y 119, between the banner, which ends at x 173, and the preset box,
    // which starts at 540.
    clickAt ({ 400, 135 }, right);
    EXPECT_TRUE (menuWasOpened());
}

TEST_F (EditorMouseTest, LeftReleaseOverTheBackgroundDoesNothing)
{
    clickAt ({ 500, 20 }, left);
    clickAt ({ 400, 135 }, left);
    EXPECT_FALSE (menuWasOpened());
}

TEST_F (EditorMouseTest, RightReleaseOverAKnobOpensNoMenu)
{
    clickAt (editor->knobs[1]->getBounds().getCentre(), right);
    EXPECT_FALSE (menuWasOpened());
}

TEST_F (EditorMouseTest, SettingsButtonOpensTheMenu)
{
    clickAt (editor->settingsButton.getBounds().getCentre(), left);
    EXPECT_TRUE (menuWasOpened());
}

TEST_F (EditorMouseTest, RightDragOnGainMovesOutputTheOppositeWay)
{
    ASSERT_FLOAT_EQ (valueOf ("Gain"), 0.5f);
    const auto outputBefore = valueOf ("Output");

    dragUp (*editor->knobs[0], 43, right); // 43 of the 215 pixels of the full range: +0.2

    const auto moved = valueOf ("Gain") - 0.5f;
    EXPECT_NEAR (moved, 0.2f, 0.01f);
    // The distance dragged is only roughly known, but Output must fall by just what Gain really
    // rose, so the tolerance here is far smaller than above.
    EXPECT_NEAR (valueOf ("Output"), outputBefore - moved, 1.0e-5f);
    EXPECT_FALSE (link().enabled) << "the release switches the link off";
    EXPECT_FALSE (menuWasOpened());

    // A left-button drag afterwards moves Gain alone.
    const auto outputAfterLink = valueOf ("Output");
    dragUp (*editor->knobs[0], 21, left);
    EXPECT_GT (valueOf ("Gain"), 0.5f + moved);
    EXPECT_EQ (valueOf ("Output"), outputAfterLink);
}

TEST_F (EditorMouseTest, RightDragOnOutputMovesGainTheOppositeWay)
{
    const auto outputBefore = valueOf ("Output");
    dragUp (*editor->knobs[4], 43, right);

    const auto moved = valueOf ("Output") - outputBefore;
    // Without a real movement the mirrored check below would pass with both values unchanged.
    EXPECT_GT (moved, 0.1f);
    EXPECT_NEAR (valueOf ("Gain"), 0.5f - moved, 1.0e-5f);
    EXPECT_FALSE (link().enabled);
}

TEST_F (EditorMouseTest, TheLinkIsOnOnlyWhileTheRightButtonIsHeld)
{
    auto& gain = *editor->knobs[0];
    mouse->pause();
    mouse->move (gain.getBounds().getCentre());
    mouse->press (gain.getBounds().getCentre(), right);
    EXPECT_TRUE (link().enabled);
    mouse->release (gain.getBounds().getCentre());
    EXPECT_FALSE (link().enabled);

    mouse->pause();
    mouse->press (gain.getBounds().getCentre(), left);
    EXPECT_FALSE (link().enabled);
    mouse->release (gain.getBounds().getCentre());
}

TEST_F (EditorTest, ClosingTheEditorDuringALinkedDragSwitchesTheLinkOff)
{
    auto& gain = *openEditor().knobs[0];
    // Calls the knob's handler directly: the link goes on as with a right press, but no release is
    // on its way.
    gain.onRightMouseDown();
    ASSERT_TRUE (processor->parameterLink->enabled);

    editor.reset(); // the release never comes
    EXPECT_FALSE (processor->parameterLink->enabled);
}

TEST_F (EditorTest, OpeningAndClosingTheEditorLeavesTheLinkAlone)
{
    // Set from outside, not by a press in the editor. Closing the editor must undo only a link
    // that it switched on itself.
    processor->parameterLink->enabled = true;
    openEditor();
    EXPECT_TRUE (processor->parameterLink->enabled);
    editor.reset();
    EXPECT_TRUE (processor->parameterLink->enabled);
    processor->parameterLink->enabled = false;
}

TEST_F (EditorMouseTest, RightPressOnTheOtherKnobsLeavesTheLinkOff)
{
    // Ratio, Attack and Release, the knobs between Gain and Output that take no part in the link.
    for (int index : { 1, 2, 3 })
    {
        auto& knob = *editor->knobs[index];
        const auto outputBefore = valueOf ("Output");
        const auto gainBefore = valueOf ("Gain");

        mouse->pause();
        mouse->move (knob.getBounds().getCentre());
        mouse->press (knob.getBounds().getCentre(), right);
        EXPECT_FALSE (link().enabled) << knob.getComponentID();

        for (int moved = 1; moved <= 20; ++moved)
            mouse->drag (knob.getBounds().getCentre().translated (0, -moved), right);

        mouse->release (knob.getBounds().getCentre().translated (0, -20));
        // Compared exactly, since neither value may be written at all during this drag.
        EXPECT_EQ (valueOf ("Output"), outputBefore);
        EXPECT_EQ (valueOf ("Gain"), gainBefore);
    }
}

TEST_F (EditorMouseTest, ClickOnTheAboutAreaShowsThePanelAndAReleaseOnItsPictureHidesIt)
{
    EXPECT_EQ (editor->getChildComponent (0), &editor->about);

    clickAt ({ 975, 60 }, left);
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &editor->about);

    // Over the Power switch, which the panel now covers, so the release reaches the panel's
    // picture and not the switch.
    clickAt ({ 100, 50 }, left);
    EXPECT_EQ (editor->getChildComponent (0), &editor->about);
}

TEST_F (EditorMouseTest, RightReleaseOverTheShownPanelHidesItAndOpensNoMenu)
{
    clickAt ({ 926, 11 }, left);
    ASSERT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &editor->about);

    // Over the Gain knob, again covered. Hiding the panel uses up the release, so it does not open
    // the menu as it would on the bare background.
    clickAt ({ 300, 60 }, right);
    EXPECT_EQ (editor->getChildComponent (0), &editor->about);
    EXPECT_FALSE (menuWasOpened());
}

TEST_F (EditorMouseTest, ReleaseOverTheVersionLabelKeepsThePanelInFront)
{
    clickAt ({ 1000, 100 }, left);
    const auto label = editor->about.versionLabel.getBounds();
    // The panel sits at 0, 0, so the label's bounds also hold in the editor. A release on the
    // label does not hide the panel, unlike one on the picture.
    clickAt (label.getCentre(), left);
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &editor->about);
}

TEST_F (EditorMouseTest, TheBottomBarStaysUsableWhileThePanelIsShown)
{
    clickAt ({ 975, 60 }, left);
    // The panel is 119 high and the settings button starts at y 120, so the button stays within
    // reach. Opening the menu leaves the panel in front.
    clickAt (editor->settingsButton.getBounds().getCentre(), left);
    EXPECT_TRUE (menuWasOpened());
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &editor->about);
}

} // namespace
