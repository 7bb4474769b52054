// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "WidgetTestSupport.h"

#include "editor/LayoutBounds.h"
#include "editor/widgets/ImageButton.h"
#include "editor/widgets/Toggle.h"
#include "editor/widgets/TransparentButton.h"

#include <SharedResources.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace VTA::Test;

// Checks the image button, the toggle and the transparent button by rendering them and comparing
// the pixels with a cell cut from their picture strip. An image button's strip stacks its up and
// down frames, while a toggle's strip has a row for each state and one or more columns of
// variants. A comparison counts differing pixels, so 0 means the right cell was drawn, and a count
// above 0 against the other cell proves that the two can be told apart. Clicks go through a mouse
// harness in the widget's own coordinates, except for the keyboard click at the end, which needs
// the message loop.
juce::Image sharedStrip (const char* name)
{
    int size = 0;
    const auto* data = SharedResources::getNamedResource (name, size);
    return juce::ImageCache::getFromMemory (data, size);
}

struct ImageButtonCase
{
    const char* strip;
    juce::Button::ButtonState state;
    // Must be 0 or 1, because the test finds the opposite frame as 1 - expectedFrame.
    int expectedFrame;
};

class ImageButtonFrame : public testing::TestWithParam<ImageButtonCase>
{};

TEST_P (ImageButtonFrame, DownShowsTheDownFrameOnly)
{
    const auto& c = GetParam();
    const auto strip = sharedStrip (c.strip);
    ASSERT_TRUE (strip.isValid());
    // The two frames are stacked, so one is half the strip's height: the banner's 342 by 108 gives
    // 342 by 54.
    const auto w = strip.getWidth(), h = strip.getHeight() / 2;

    // Sized to exactly one frame, so that the picture is drawn without scaling and can match pixel
    // for pixel.
    VTA::ImageButton button (juce::Image(), { 0, 0, w, h });
    button.setImage (strip, 2);
    button.setVisible (true); // a hidden button never counts as down
    button.setState (c.state);

    EXPECT_EQ (differencesFromCell (render (button), strip, { 0, c.expectedFrame * h, w, h }), 0);
    // Without this, a strip whose two frames look alike would pass for any state.
    EXPECT_GT (differencesFromCell (render (button), strip, { 0, (1 - c.expectedFrame) * h, w, h }), 0);
}

INSTANTIATE_TEST_SUITE_P (
    ImageButton, ImageButtonFrame,
    testing::Values (ImageButtonCase { "banner_png", juce::Button::buttonNormal, 0 },
                     ImageButtonCase { "banner_png", juce::Button::buttonOver, 0 }, // hovering changes nothing
                     ImageButtonCase { "banner_png", juce::Button::buttonDown, 1 },
                     ImageButtonCase { "settings_png", juce::Button::buttonNormal, 0 },
                     ImageButtonCase { "settings_png", juce::Button::buttonOver, 0 },
                     ImageButtonCase { "settings_png", juce::Button::buttonDown, 1 }));

TEST (ImageButton, HeldWithTheMouseShowsTheDownFrame)
{
    const auto strip = sharedStrip ("settings_png");
    VTA::ImageButton button (strip, { 10, 10, 46, 54 });
    // Two frames of 46 by 54 match the button's size, so here too nothing is scaled.
    button.setImage (strip, 2);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    MouseHarness mouse (button);
    mouse.move ({ 20, 20 });
    EXPECT_EQ (differencesFromCell (render (button), strip, { 0, 0, 46, 54 }), 0);
    mouse.press ({ 20, 20 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (differencesFromCell (render (button), strip, { 0, 54, 46, 54 }), 0);
    mouse.release ({ 20, 20 });
    EXPECT_EQ (differencesFromCell (render (button), strip, { 0, 0, 46, 54 }), 0);
    // Read after the release, since a JUCE button by default reports its click when the mouse
    // comes up, not when it goes down.
    EXPECT_EQ (clicks, 1);
}

TEST (ImageButton, ConstructionAndSetImage)
{
    const auto banner = sharedStrip ("banner_png");

    VTA::ImageButton button (juce::Image(), { 2, 121, 171, 27 });
    EXPECT_EQ (button.getName(), "ImageButton");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (2, 121, 171, 27));
    EXPECT_EQ (button.upFrame, 0);
    EXPECT_EQ (button.downFrame, 1);
    // Until a picture is set, the button counts one frame of size 0 by 0.
    EXPECT_EQ (button.numFrames, 1);
    EXPECT_EQ (button.frameWidth, 0);
    EXPECT_EQ (button.frameHeight, 0);

    // Attached after construction, so the counts below come from setImage alone.
    auto& probe = RepaintProbe::attachTo (button);

    button.setImage (banner, 2);
    EXPECT_EQ (button.frameWidth, 342);
    // The strip is 108 high, so two frames give 54 and one frame, further down, gives 108. The
    // bounds of 171 by 27 are half a frame each way, so this button shows its picture at half
    // size.
    EXPECT_EQ (button.frameHeight, 54);
    EXPECT_EQ (probe.count, 1);

    // The same image again: only the frame sizes are worked out anew, and it repaints.
    button.setImage (banner, 1);
    EXPECT_EQ (button.filmStrip, banner);
    EXPECT_EQ (button.frameHeight, 108);
    EXPECT_EQ (probe.count, 2);

    button.setImage (juce::Image(), 2);
    // An empty picture clears the old frame sizes, even though two frames are asked for.
    EXPECT_EQ (button.frameWidth, 0);
    EXPECT_EQ (button.frameHeight, 0);
}

TEST (ImageButton, InvalidImageDrawsNothingButClicks)
{
    VTA::ImageButton button (juce::Image(), { 10, 10, 46, 54 });
    button.setImage (juce::Image(), 2);
    EXPECT_TRUE (isFullyTransparent (render (button)));

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    MouseHarness mouse (button);
    mouse.click ({ 5, 5 });
    EXPECT_EQ (clicks, 1);
}

struct ToggleCase
{
    const char* strip;
    int columns, column;
    bool inverted, on;
    int expectedRow;
};

class ToggleFrame : public testing::TestWithParam<ToggleCase>
{};

// The row is 0 when the toggle is on and 1 when it is off, and inversion swaps the two: on and
// inverted gives row 1, off and inverted gives row 0. The column is independent of the state.
TEST_P (ToggleFrame, RowByStateAndInversion)
{
    const auto& c = GetParam();
    VTA::Toggle toggle (c.strip, { 0, 0, 10, 10 });
    toggle.setNumColumns (c.columns);
    toggle.setColumn (c.column);
    toggle.inverted = c.inverted;
    toggle.setToggleState (c.on, juce::dontSendNotification);

    // Read after setNumColumns, which changes the frame width: the 160 pixels of ButtonLink_png
    // become 80 with two columns. The toggle then takes the size of one cell, so nothing is
    // scaled.
    const auto w = toggle.frameWidth, h = toggle.rowHeight;
    toggle.setSize (w, h);

    EXPECT_EQ (toggle.currentRow(), c.expectedRow);
    // For ButtonLink_png with column 1 and row 1 the cell is { 80, 81, 80, 81 }.
    EXPECT_EQ (differencesFromCell (render (toggle), toggle.filmStrip, { c.column * w, c.expectedRow * h, w, h }), 0);
    EXPECT_GT (differencesFromCell (render (toggle), toggle.filmStrip, { c.column * w, (1 - c.expectedRow) * h, w, h }),
               0);
}

INSTANTIATE_TEST_SUITE_P (
    Toggle, ToggleFrame,
    testing::Values (
        ToggleCase { "PowerSwitch_png", 1, 0, false, true, 0 }, ToggleCase { "PowerSwitch_png", 1, 0, false, false, 1 },
        ToggleCase { "PowerSwitch_png", 1, 0, true, true, 1 }, ToggleCase { "PowerSwitch_png", 1, 0, true, false, 0 },
        ToggleCase { "ButtonLimit_png", 1, 0, true, true, 1 }, ToggleCase { "ButtonLimit_png", 1, 0, true, false, 0 },
        ToggleCase { "ButtonLink_png", 2, 0, true, true, 1 }, ToggleCase { "ButtonLink_png", 2, 0, true, false, 0 },
        ToggleCase { "ButtonLink_png", 2, 1, true, true, 1 }, ToggleCase { "ButtonSC_png", 2, 0, true, false, 0 },
        ToggleCase { "ButtonSC_png", 2, 1, false, true, 0 }, ToggleCase { "ButtonSC_png", 2, 1, false, false, 1 }));

TEST (Toggle, ColumnsOfTheStrip)
{
    VTA::Toggle toggle ("ButtonLink_png", VTA::boundsOf (VTA::EditorLayout::stereoLinkButton.bounds));
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (194, 30, 40, 40));
    EXPECT_EQ (toggle.getButtonText(), "");
    EXPECT_TRUE (toggle.getClickingTogglesState());
    // The whole strip counts as one column until setNumColumns is called.
    EXPECT_EQ (toggle.frameWidth, 160);
    EXPECT_EQ (toggle.rowHeight, 81);

    auto& probe = RepaintProbe::attachTo (toggle);

    toggle.setNumColumns (2);
    EXPECT_EQ (toggle.frameWidth, 80);
    EXPECT_EQ (probe.count, 0) << "a new column count does not repaint";

    toggle.setColumn (0);
    EXPECT_EQ (probe.count, 0) << "the current column does not repaint";

    toggle.setColumn (1);
    EXPECT_EQ (toggle.column, 1);
    EXPECT_EQ (probe.count, 1);

    // The left and right columns are different pictures.
    VTA::Toggle left ("ButtonLink_png", { 0, 0, 80, 81 }), right ("ButtonLink_png", { 0, 0, 80, 81 });
    left.setNumColumns (2);
    right.setNumColumns (2);
    right.setColumn (1);
    // Both toggles are off and not inverted, which selects row 1 and so y 81; only the column
    // tells them apart.
    EXPECT_EQ (differencesFromCell (render (right), right.filmStrip, { 80, 81, 80, 81 }), 0);
    EXPECT_GT (differencesFromCell (render (left), left.filmStrip, { 80, 81, 80, 81 }), 0);
}

// A double click is also two ordinary clicks, so it toggles twice. The first click turns the
// toggle on, the pair turns it off and on again, which makes three clicks in all.
TEST (Toggle, ClicksToggleAndADoubleClickEndsWhereItBegan)
{
    for (bool withCallback : { false, true })
    {
        VTA::Toggle toggle ("ButtonLimit_png", { 10, 10, 40, 40 });
        int doubleClicks = 0, clicks = 0;
        toggle.onClick = [&] { ++clicks; };

        if (withCallback)
            toggle.onDoubleClick = [&] { ++doubleClicks; };

        MouseHarness mouse (toggle);
        mouse.click ({ 20, 20 });
        EXPECT_TRUE (toggle.getToggleState());
        // Keeps the next press from joining this one as a double click.
        mouse.pause();

        mouse.click ({ 20, 20 });
        mouse.click ({ 20, 20 }); // the second press within the interval makes a double click
        EXPECT_TRUE (toggle.getToggleState()) << "with callback " << withCallback;
        EXPECT_EQ (clicks, 3);
        // The pass without a callback shows that a double click also works when onDoubleClick is
        // empty.
        EXPECT_EQ (doubleClicks, withCallback ? 1 : 0);
        mouse.pause();
    }
}

TEST (Toggle, UnknownStripDrawsNothingButClicks)
{
    VTA::Toggle toggle ("NoSuchToggle_png", { 10, 10, 40, 40 });
    EXPECT_EQ (toggle.frameWidth, 0);
    EXPECT_EQ (toggle.rowHeight, 0);
    // Splitting a strip that was not found must cope with a width of 0 and leave it at 0.
    toggle.setNumColumns (2);
    EXPECT_EQ (toggle.frameWidth, 0);
    EXPECT_TRUE (isFullyTransparent (render (toggle)));

    MouseHarness mouse (toggle);
    mouse.click ({ 5, 5 });
    EXPECT_TRUE (toggle.getToggleState());
}

TEST (TransparentButton, DrawsNothingAndClicks)
{
    VTA::TransparentButton button;
    button.setBounds (10, 10, 100, 100);
    EXPECT_EQ (button.getName(), "TransparentButton");

    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        EXPECT_TRUE (isFullyTransparent (render (button)));
    }

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    MouseHarness mouse (button);

    // The last pixel of a side of 100 is 99, so the four corners and the middle show that the
    // whole area takes clicks although nothing is drawn.
    for (auto corner : { juce::Point<int> (0, 0), { 99, 0 }, { 0, 99 }, { 99, 99 }, { 50, 50 } })
    {
        mouse.click (corner);
        mouse.pause();
    }

    EXPECT_EQ (clicks, 5);
}

} // namespace

namespace
{

// Return or an accessibility "press" go through triggerClick(): the toggle shows itself down for a
// moment, then comes up again and stops its timer, as any button does once it has been painted.
TEST (Toggle, AKeyboardClickComesUpAgain)
{
    VTA::Toggle toggle ("ButtonLimit_png", { 10, 10, 40, 40 });
    MouseHarness window (toggle); // on screen, so that the release has somewhere to paint

    // Only posts the click; the toggle changes once pumpMessages has delivered it.
    toggle.triggerClick();
    pumpMessages();
    EXPECT_TRUE (toggle.getToggleState());

    // Rendering inside the condition supplies the paint that the release waits for. The result is
    // not read here, because the state check after it fails if the wait runs out.
    pumpMessagesUntil ([&toggle] {
        render (toggle);
        return toggle.getState() == juce::Button::buttonNormal;
    });

    EXPECT_EQ (toggle.getState(), juce::Button::buttonNormal);
    // Coming up again must not toggle a second time.
    EXPECT_TRUE (toggle.getToggleState());
}

} // namespace
