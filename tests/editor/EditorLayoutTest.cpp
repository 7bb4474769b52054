// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "WidgetTestSupport.h"

#include "editor/widgets/ImageMeter.h"
#include "editor/widgets/Toggle.h"

#include <ProductResources.h>

#include <cmath>
#include <vector>

namespace
{

using namespace VTA::Test;
namespace Layout = VTA::EditorLayout;

// Checks the assembled editor: where its controls sit and how they are stacked, which pictures and
// parameters they are bound to, how the meters get their readings, and who deletes the widgets.
// Tests of the product's layout use openEditor(), while tests of addKnob, addButton and addMeter
// register widgets by hand on a bare VTA::BaseEditor that shares the fixture's processor. Knobs
// and buttons are picked by their position in the editor's lists, so the order of registration
// matters; meters are looked up by id, 0 for gain reduction and 1 for threshold.
struct Placement
{
    const char* name;
    juce::Rectangle<int> expected;
    // A function rather than a pointer, because the table is built before any editor exists; the
    // test passes in its own.
    std::function<juce::Component&(VTA::BaseEditor&)> component;
};

// Shared by the first layout test and the resizing test, so both hold the editor to the same
// places. The picture takes the top 119 pixels and the bottom bar lies below it: the banner ends
// at 121 + 27 = 148, the editor's full height.
const Placement placements[] = {
    { "background", { 0, 0, 1040, 119 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.background; } },
    { "banner", { 2, 121, 171, 27 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.bannerButton; } },
    { "preset box", { 540, 120, 120, 20 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.presetManager; } },
    { "settings", { 994, 120, 23, 27 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.settingsButton; } },
    { "About panel", { 0, 0, 1040, 119 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.about; } },
    { "About area", { 925, 10, 100, 100 }, [] (VTA::BaseEditor& e) -> juce::Component& { return e.aboutButton; } },
};

TEST_F (EditorTest, HasTheBackgroundsSizeAndItsLayout)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1040, 148));
    EXPECT_EQ (e.baseWidth, 1040);
    EXPECT_EQ (e.baseHeight, 148);
    // The picture's 119 and the bar's 29 add up to the editor's height of 148.
    EXPECT_EQ (e.bottomBarHeight, 29);
    EXPECT_TRUE (e.isOpaque());
    EXPECT_FALSE (e.isResizable());

    for (const auto& p : placements)
        EXPECT_EQ (p.component (e).getBounds(), p.expected) << p.name;
}

TEST_F (EditorTest, SnapsBackToItsSize)
{
    auto& e = openEditor();

    // The last size is exactly double, which shows that a size in the right proportion is turned
    // down as well.
    for (const auto& size : { juce::Point<int> (800, 600), juce::Point<int> (10, 10), juce::Point<int> (2080, 296) })
    {
        e.setSize (size.x, size.y);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1040, 148));
    }

    // The position snaps back too, not just the size.
    e.setBounds (30, 40, 500, 500);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1040, 148));

    // The children must not be left where one of the refused sizes would have put them.
    for (const auto& p : placements)
        EXPECT_EQ (p.component (e).getBounds(), p.expected) << p.name;
}

TEST_F (EditorTest, PlacesTheProductsControls)
{
    auto& e = openEditor();

    const std::vector<std::pair<juce::String, juce::Rectangle<int>>> knobs { { "Gain", { 242, 33, 74, 74 } },
                                                                             { "Ratio", { 345, 33, 74, 74 } },
                                                                             { "Attack", { 447, 33, 74, 74 } },
                                                                             { "Release", { 549, 33, 74, 74 } },
                                                                             { "Output", { 649, 33, 74, 74 } } };

    // Stops the test on a wrong count, because the loop uses the editor's index to read the
    // expected list.
    ASSERT_EQ (e.knobs.size(), (int) knobs.size());

    for (int i = 0; i < e.knobs.size(); ++i)
    {
        // The component id is the parameter's id, which is also what getControlParameterIndex
        // looks up.
        EXPECT_EQ (e.knobs[i]->getComponentID(), knobs[(size_t) i].first);
        EXPECT_EQ (e.knobs[i]->getBounds(), knobs[(size_t) i].second) << knobs[(size_t) i].first;
        EXPECT_EQ (e.knobs[i]->numFrames, 101);
        EXPECT_EQ (e.knobs[i]->getParentComponent(), &e);
        EXPECT_TRUE (e.knobs[i]->isVisible());
    }

    // Gain covers x 242 to 315 and y 33 to 106.
    EXPECT_TRUE (e.knobs[0]->getBounds().contains (315, 106));
    // A JUCE rectangle leaves out its right edge: 242 + 74 = 316 is the first column outside.
    EXPECT_FALSE (e.knobs[0]->getBounds().contains (316, 70));

    struct ToggleCase
    {
        const char* id;
        juce::Rectangle<int> bounds;
        bool inverted;
        int columns;
    };
    // Limit reaches up to x 196 and Link starts at 194, so they share three columns. Link is
    // registered later and therefore lies in front there.
    const ToggleCase toggles[] = { { "Power", { 30, 33, 88, 51 }, false, 1 },
                                   { "Limit", { 157, 30, 40, 40 }, true, 1 },
                                   { "Link", { 194, 30, 40, 40 }, true, 2 },
                                   { "Ext SC", { 728, 30, 40, 40 }, true, 2 } };

    ASSERT_EQ (e.buttons.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        // The list holds the buttons by a base type, so the cast is needed to reach the toggle's
        // own fields, and it also proves the type.
        auto* toggle = dynamic_cast<VTA::Toggle*> (e.buttons[i]);
        ASSERT_NE (toggle, nullptr);
        EXPECT_EQ (toggle->getComponentID(), toggles[i].id);
        EXPECT_EQ (toggle->getBounds(), toggles[i].bounds) << toggles[i].id;
        EXPECT_EQ (toggle->inverted, toggles[i].inverted) << toggles[i].id;
        EXPECT_EQ (toggle->numColumns, toggles[i].columns) << toggles[i].id;
        EXPECT_EQ (toggle->column, 0);
    }

    ASSERT_EQ (e.meters.size(), 2);
    auto* gainReduction = dynamic_cast<VTA::ImageMeter*> (e.meters.at (0).get());
    auto* threshold = dynamic_cast<VTA::ImageMeter*> (e.meters.at (1).get());
    ASSERT_NE (gainReduction, nullptr);
    ASSERT_NE (threshold, nullptr);
    EXPECT_EQ (gainReduction->getBounds(), juce::Rectangle<int> (770, 52, 110, 29));
    EXPECT_EQ (gainReduction->numFrames, 9);
    EXPECT_TRUE (gainReduction->inverted);
    // The threshold meter starts at x 880, exactly where the gain reduction meter ends: 770 + 110.
    EXPECT_EQ (threshold->getBounds(), juce::Rectangle<int> (880, 52, 27, 30));
    EXPECT_EQ (threshold->numFrames, 11);
    EXPECT_TRUE (threshold->inverted);
}

TEST_F (EditorTest, StacksTheControlsAboveTheBaseAndTheAboutPanelBehindAll)
{
    auto& e = openEditor();

    // Listed from back to front, as JUCE numbers children. The background comes right after the
    // About panel and covers it, and the product's controls follow in the order buttons, knobs,
    // meters.
    std::vector<juce::Component*> expected { &e.about,         &e.background,     &e.bannerButton,
                                             &e.presetManager, &e.settingsButton, &e.aboutButton };

    for (auto* button : e.buttons)
        expected.push_back (button);
    for (auto* knob : e.knobs)
        expected.push_back (knob);
    expected.push_back (e.meters.at (0).get());
    expected.push_back (e.meters.at (1).get());

    // Also catches an additional child, which the comparison by index would run past the expected
    // list to read.
    ASSERT_EQ (e.getNumChildComponents(), (int) expected.size());

    for (int i = 0; i < e.getNumChildComponents(); ++i)
        EXPECT_EQ (e.getChildComponent (i), expected[(size_t) i]) << "child " << i;

    EXPECT_TRUE (e.presetManager.isVisible()) << "the preset box is shown";
}

TEST_F (EditorTest, BindsTheBottomBarImages)
{
    auto& e = openEditor();

    EXPECT_EQ (e.bannerButton.numFrames, 2);
    // A frame of 342 by 54 in bounds of 171 by 27 is drawn at half size, and so is the settings
    // button's 46 by 54 in 23 by 27.
    EXPECT_EQ (e.bannerButton.frameWidth, 342);
    EXPECT_EQ (e.bannerButton.frameHeight, 54);
    EXPECT_EQ (e.settingsButton.numFrames, 2);
    EXPECT_EQ (e.settingsButton.frameWidth, 46);
    EXPECT_EQ (e.settingsButton.frameHeight, 54);
    EXPECT_EQ (e.aboutButton.getName(), "TransparentButton");
    // The cache hands out the same shared image for the same data, and JUCE's image equality
    // compares that sharing, not the pixels. A copy or a rescaled picture would therefore fail.
    const auto picture =
        juce::ImageCache::getFromMemory (ProductResources::Background_png, ProductResources::Background_pngSize);
    EXPECT_TRUE (e.background.getImage() == picture) << "the background picture itself, at its own size";
}

TEST_F (EditorTest, MapsControlsToHostParameterIndices)
{
    auto& e = openEditor();

    // The host's order differs from the editor's: index 0 is the gain reduction reading, the
    // buttons run from 1 to 4 and the knobs from 5 to 9. The first and last of both groups are
    // checked.
    EXPECT_EQ (e.getControlParameterIndex (*e.knobs[0]), 5) << "Gain";
    EXPECT_EQ (e.getControlParameterIndex (*e.buttons[0]), 1) << "Power";
    EXPECT_EQ (e.getControlParameterIndex (*e.knobs[4]), 9) << "Output";
    EXPECT_EQ (e.getControlParameterIndex (*e.buttons[3]), 4) << "Ext SC";
    // A component whose id matches no parameter gives -1, and the meters are among them.
    EXPECT_EQ (e.getControlParameterIndex (e.background), -1);
    EXPECT_EQ (e.getControlParameterIndex (*e.meters.at (0)), -1);

    // The lookup is case-sensitive: "gain" does not find "Gain".
    juce::Component lowerCase;
    lowerCase.setComponentID ("gain");
    EXPECT_EQ (e.getControlParameterIndex (lowerCase), -1);

    // The lookup reads nothing but the id, so it also works for a component that was never added
    // to the editor.
    juce::Component meterParameter;
    meterParameter.setComponentID ("Gain Reduction");
    EXPECT_EQ (e.getControlParameterIndex (meterParameter), 0) << "any parameter id maps to its index";
}

TEST_F (EditorTest, ControlsFollowTheirParametersBothWays)
{
    auto& e = openEditor();

    // Knobs work on the parameter's normalised range from 0 to 1, so 0.25 arrives as 0.25 and not
    // as a ratio.
    parameter ("Ratio").setValueNotifyingHost (0.25f);
    EXPECT_DOUBLE_EQ (e.knobs[1]->getValue(), 0.25);

    // Sent synchronously, so that the parameter has changed before the next line reads it.
    e.knobs[2]->setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter ("Attack").getValue(), 0.75f);

    parameter ("Ext SC").setValueNotifyingHost (1.0f);
    EXPECT_TRUE (e.buttons[3]->getToggleState());

    e.buttons[0]->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("Power").getValue(), 0.0f);
}

TEST_F (EditorTest, MeterTimerStartsWithTheFirstMeter)
{
    VTA::BaseEditor base (*processor);
    EXPECT_FALSE (base.isTimerRunning());

    base.addMeter (new VTA::ImageMeter ("GRMeter_png", Layout::gainReductionMeter.frames, { 0, 0, 110, 29 }), 0);
    EXPECT_TRUE (base.isTimerRunning());
    // 41 ms is about 24 updates a second. A second meter must leave the interval alone.
    EXPECT_EQ (base.getTimerInterval(), 41);

    base.addMeter (new VTA::ImageMeter ("ThreshMeter_png", Layout::thresholdMeter.frames, { 0, 0, 27, 30 }), 1);
    EXPECT_EQ (base.getTimerInterval(), 41);
    EXPECT_EQ (base.meters.size(), 2);
}

TEST_F (EditorTest, TimerFeedsEachMeterFromItsOwnEngineMeter)
{
    // Prepares the processor before the tone is sent through it below.
    processOneBlock();
    auto& e = openEditor();

    // A tone into "Tight", compressed part of the way: the two readings put both meters on other
    // frames than each other's reading would, so a meter fed from the wrong id shows.
    processor->setCurrentProgram (2);
    juce::AudioBuffer<float> buffer (4, 64);
    juce::MidiBuffer midi;

    for (int block = 0; block < 200; ++block)
    {
        // The buffer is filled anew for every block, since processBlock works in place. The phase
        // counts on across blocks, so the tone has no jump at their edges; 200 blocks of 64
        // samples are 12800, about 0.29 seconds at 44100.
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (channel, i, 0.4f * std::sin (0.05f * (float) (block * 64 + i)));

        processor->processBlock (buffer, midi);
    }

    // Read before the timer callback with no audio processed in between, so the meters must show
    // exactly these values.
    const auto reduction = processor->dspEngine->getMeterValue (0);
    const auto threshold = processor->dspEngine->getMeterValue (1);
    ASSERT_LT (reduction, 0.9) << "the tone is compressed";

    // Called directly, so that the test neither waits for the timer nor depends on when it fires.
    e.timerCallback();

    EXPECT_EQ (e.meters[0]->value, reduction);
    EXPECT_EQ (e.meters[1]->value, threshold);

    for (int id : { 0, 1 })
    {
        auto& meter = dynamic_cast<VTA::ImageMeter&> (*e.meters.at (id));
        const auto shown = meter.currentFrame();
        // Gives the meter the other one's reading. If the frame stayed the same, mixed-up ids
        // could not be seen on screen.
        meter.setValue (id == 0 ? threshold : reduction);
        EXPECT_NE (meter.currentFrame(), shown) << "meter " << id << " would look the same fed from the other id";
    }
}

TEST_F (EditorTest, MetersShowTheEngineReadingFromTheStart)
{
    auto& e = openEditor();

    // No timer tick yet: the reading of an engine that has seen no signal, no reduction (1),
    // which the inverted strips show as their first frame, every segment and the lamp dark.
    for (int id : { 0, 1 })
    {
        // The frame is a matter for ImageMeter, so the stored meter is cast before its frame is
        // read.
        auto* meter = dynamic_cast<VTA::ImageMeter*> (e.meters.at (id).get());
        ASSERT_NE (meter, nullptr);
        EXPECT_EQ (meter->value, 1.0) << id;
        EXPECT_EQ (meter->currentFrame(), 0) << id;
    }
}

TEST_F (EditorTest, DeletesEveryRegisteredWidgetWithIt)
{
    auto& e = openEditor();
    // A SafePointer turns null when its component is deleted, so it can be asked after the editor
    // is gone.
    std::vector<juce::Component::SafePointer<juce::Component>> widgets;

    for (auto* knob : e.knobs)
        widgets.emplace_back (knob);
    for (auto* button : e.buttons)
        widgets.emplace_back (button);
    for (int id : { 0, 1 })
        widgets.emplace_back (e.meters.at (id).get());

    editor.reset();

    for (const auto& widget : widgets)
        EXPECT_EQ (widget.getComponent(), nullptr);

    // The attachments went with their controls: moving the parameters reaches nothing.
    parameter ("Gain").setValueNotifyingHost (0.9f);
    // The processor and its parameters outlive the editor, so an attachment left behind would now
    // call into a deleted control.
    parameter ("Limit").setValueNotifyingHost (0.0f);
}

TEST_F (EditorTest, AnInputSlotWithoutAParameterLeavesTheControlUnbound)
{
    VTA::BaseEditor base (*processor);
    auto* knob = new VTA::Knob ("KnobGain_png", Layout::knobFrames, { 0, 0, 74, 74 }, false);
    // No parameter belongs to slot 40. The knob is still added, and the editor owns it, but it
    // gets no id and so no parameter index.
    base.addKnob (knob, 40);

    EXPECT_EQ (base.knobs.size(), 1);
    EXPECT_EQ (knob->getComponentID(), "");
    EXPECT_EQ (base.getControlParameterIndex (*knob), -1);
}

TEST_F (EditorTest, NullWidgetsAreIgnored)
{
    VTA::BaseEditor base (*processor);
    // A bare editor already has children of its own, so the check compares with this count and not
    // with 0.
    const auto children = base.getNumChildComponents();

    base.addKnob (nullptr, 3);
    base.addButton (nullptr, 0);
    base.addMeter (nullptr, 0);

    EXPECT_EQ (base.knobs.size(), 0);
    EXPECT_EQ (base.buttons.size(), 0);
    // The attachments are kept in lists of their own, so a null widget must leave those empty as
    // well.
    EXPECT_EQ (base.sliderAttachments.size(), 0);
    EXPECT_EQ (base.buttonAttachments.size(), 0);
    EXPECT_EQ (base.meters.size(), 0);
    EXPECT_FALSE (base.isTimerRunning());
    EXPECT_EQ (base.getNumChildComponents(), children);

    base.menu.setKnobMode (VTA::Menu::circularId); // the setters find no empty entries
    base.menu.setKnobSensitivity (VTA::Menu::lowId);
}

TEST_F (EditorTest, AMeterRegisteredAgainUnderItsIdReplacesTheFirst)
{
    VTA::BaseEditor base (*processor);
    auto* first = new VTA::ImageMeter ("GRMeter_png", Layout::gainReductionMeter.frames, { 0, 0, 110, 29 });
    // Taken before the meter is handed over, to see later whether the editor deleted it.
    juce::Component::SafePointer<juce::Component> firstAlive (first);
    base.addMeter (first, 0);

    auto* second = new VTA::ImageMeter ("GRMeter_png", Layout::gainReductionMeter.frames, { 0, 0, 110, 29 });
    base.addMeter (second, 0);

    EXPECT_EQ (firstAlive.getComponent(), nullptr) << "the editor owned the first one";
    EXPECT_EQ (base.meters.size(), 1);
    EXPECT_EQ (base.meters.at (0).get(), second);
    // The replacement is added as the frontmost child; it does not take over the first meter's
    // place in the stack.
    EXPECT_EQ (base.getIndexOfChildComponent (second), base.getNumChildComponents() - 1);

    // Replacing a meter deletes the old one, so registering the same pointer has to be recognised,
    // or the meter would be deleted while it is being added.
    base.addMeter (second, 0);
    EXPECT_EQ (base.meters.at (0).get(), second) << "registering the same meter again keeps it";
}

} // namespace
