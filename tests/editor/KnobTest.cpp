// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetTestSupport.h"

#include "editor/LayoutBounds.h"
#include "editor/widgets/FilmStrip.h"
#include "editor/widgets/Knob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using VTA::Knob;
using namespace VTA::Test;

// The cases below map 0..1 onto rows 0 to 100, so the last row is reached only when the value
// equals the end of the range.
constexpr int productFrames = VTA::EditorLayout::knobFrames;
constexpr int cell = 148; // one frame of the product's knob strips

// The expected frame is the value's share of its range times 100, with the fraction dropped. For
// the range -1 to 1, the value 0.0 lies halfway and gives 50; for 0 to 10, 9.99 gives 99.9 and so
// 99.
struct FrameCase
{
    const char* strip;
    double start, end, value;
    int expectedFrame;
};

class KnobFrame : public testing::TestWithParam<FrameCase>
{};

// Painted at the strip's own cell size, the knob must reproduce its cell pixel for pixel.
TEST_P (KnobFrame, PaintsTheTruncatedFrame)
{
    const auto& c = GetParam();
    Knob knob (c.strip, productFrames, { 0, 0, cell, cell }, false);
    // The range has to be set before the value, because Slider clamps a new value to the range it
    // has at that moment. Without an interval argument the value is not rounded to steps either.
    knob.setRange (c.start, c.end);
    knob.setValue (c.value, juce::dontSendNotification);
    // A clamped or rounded value would make the frame checks test another case than the one
    // listed, so the test stops here if the slider has not kept the value exactly.
    ASSERT_EQ (knob.getValue(), c.value);

    // The frame number and the painted pixels are checked separately, so a failure tells a wrong
    // calculation from a wrong source rectangle.
    EXPECT_EQ (knob.currentFrame(), c.expectedFrame);
    EXPECT_EQ (differencesFromCell (render (knob), knob.filmStrip, { 0, c.expectedFrame * cell, cell, cell }), 0);

    // The neighbouring frames really differ, so the comparison above tells frames apart.
    for (auto other : { c.expectedFrame - 1, c.expectedFrame + 1 })
    {
        // Frame 0 has no row above it and the last frame none below, so the end cases compare with
        // one neighbour only.
        if (other >= 0 && other < productFrames)
        {
            EXPECT_GT (differencesFromCell (render (knob), knob.filmStrip, { 0, other * cell, cell, cell }), 0);
        }
    }
}

// The values sit where truncation and rounding part: 0.999 would round to 100 but must stay at 99.
// The largest double below 1.0 must also give 99, which fails if the value passes through a float,
// since that turns it into 1.0.
INSTANTIATE_TEST_SUITE_P (
    Knob, KnobFrame,
    testing::Values (
        FrameCase { "KnobGain_png", 0.0, 1.0, 0.0, 0 }, FrameCase { "KnobGain_png", 0.0, 1.0, 0.5, 50 },
        FrameCase { "KnobGain_png", 0.0, 1.0, 0.999, 99 },
        FrameCase { "KnobGain_png", 0.0, 1.0, std::nextafter (1.0, 0.0), 99 },
        FrameCase { "KnobGain_png", 0.0, 1.0, 1.0, 100 },
        FrameCase { "KnobRatio_png", 0.0, 1.0, 0.29, 28 }, // 100 x 0.29 is just below 29
        FrameCase { "KnobAttack_png", 0.0, 1.0, 0.005, 0 }, FrameCase { "KnobRelease_png", 0.0, 1.0, 0.611, 61 },
        FrameCase { "KnobOutput_png", 0.0, 1.0, 1.0, 100 }, FrameCase { "KnobOutput_png", -1.0, 1.0, -1.0, 0 },
        FrameCase { "KnobOutput_png", -1.0, 1.0, 0.0, 50 }, FrameCase { "KnobOutput_png", 0.0, 10.0, 9.99, 99 }));

// At the product's size (half the strip's pixels) the knob shows the cell nearest to the
// expected one of all 101.
TEST (Knob, ProductSizeShowsTheExpectedFrame)
{
    for (auto [value, expected] : { std::pair { 0.0, 0 }, { 0.5, 50 }, { 0.999, 99 }, { 1.0, 100 } })
    {
        Knob knob ("KnobGain_png", productFrames, VTA::boundsOf (VTA::EditorLayout::gainKnob), false);
        knob.setRange (0.0, 1.0);
        knob.setValue (value, juce::dontSendNotification);
        const auto image = render (knob);

        // At half size there is no exact cell to compare with, so every row is scaled and measured
        // against the picture. The index starts at -1, which matches no expected frame, should no
        // distance fall below the starting limit.
        int best = -1;
        double bestDistance = 1.0e9;

        for (int frame = 0; frame < productFrames; ++frame)
        {
            const auto d = distanceFromScaledCell (image, knob.filmStrip, { 0, frame * cell, cell, cell });

            // The strict comparison keeps the lowest frame when two are equally near.
            if (d < bestDistance)
            {
                bestDistance = d;
                best = frame;
            }
        }

        EXPECT_EQ (best, expected) << "value " << value;
    }
}

TEST (Knob, TakesItsGeometryFromTheStrip)
{
    Knob knob ("KnobGain_png", productFrames, VTA::boundsOf (VTA::EditorLayout::gainKnob), false);
    // Bounds are in editor pixels and the frame size below in strip pixels, which are twice as
    // fine: 74 against 148.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (242, 33, 74, 74));
    EXPECT_EQ (knob.initialBounds, knob.getBounds());
    EXPECT_EQ (knob.frameWidth, 148);
    EXPECT_EQ (knob.frameHeight, 148);
    EXPECT_EQ (knob.numColumns, 1);
    EXPECT_EQ (knob.column, 0);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (knob.snapEnabled);
    // The caption colour starts as transparent black, so a caption needs a colour of its own
    // before it can show.
    EXPECT_EQ (knob.captionColour.getARGB(), 0u);
}

TEST (Knob, CentredBoundsAreTheCentre)
{
    // With the flag set, the given position is the centre and half the size is taken off it: 100 -
    // 74 / 2 = 63. Odd sizes lose their half pixel first, so 75 gives 100 - 37 = 63 and 31 gives
    // 100 - 15 = 85.
    const struct
    {
        juce::Rectangle<int> given;
        bool centred;
        juce::Rectangle<int> expected;
    } cases[] = {
        { { 100, 100, 74, 74 }, false, { 100, 100, 74, 74 } },
        { { 100, 100, 74, 74 }, true, { 63, 63, 74, 74 } },
        { { 100, 100, 75, 31 }, true, { 63, 85, 75, 31 } }, // integer halves
    };

    for (const auto& c : cases)
    {
        Knob knob ("KnobGain_png", productFrames, c.given, c.centred);
        EXPECT_EQ (knob.initialBounds, c.expected);
        EXPECT_EQ (knob.getBounds(), c.expected);
    }
}

TEST (Knob, UnknownStripDrawsNothing)
{
    // A name with no resource behind it must leave an invalid image and a zero frame size, and
    // setting a value and painting must still work with those.
    Knob knob ("NoSuchKnob_png", productFrames, { 0, 0, 74, 74 }, false);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.7);
    EXPECT_FALSE (knob.filmStrip.isValid());
    EXPECT_EQ (knob.frameWidth, 0);
    EXPECT_EQ (knob.frameHeight, 0);
    EXPECT_TRUE (isFullyTransparent (render (knob)));
}

TEST (Knob, CircularModeDrawsTheSameFrames)
{
    Knob dragged ("KnobAttack_png", productFrames, { 0, 0, cell, cell }, false);
    Knob circular ("KnobAttack_png", productFrames, { 0, 0, cell, cell }, false);
    circular.setSliderStyle (juce::Slider::Rotary);

    for (auto* k : { &dragged, &circular })
    {
        k->setRange (0.0, 1.0);
        k->setValue (0.37);
    }

    // The value 0.37 selects row 37, whose top edge lies 37 x 148 = 5476 pixels down the strip.
    EXPECT_EQ (differencesFromCell (render (circular), dragged.filmStrip, { 0, 37 * cell, cell, cell }), 0);
}

TEST (Knob, CaptionIsDrawnOverTheFrame)
{
    // The knob is given only a pointer to the font, so the font is declared first and outlives
    // both knobs.
    const juce::Font font (20.0f);
    Knob plain ("KnobGain_png", productFrames, { 0, 0, cell, cell }, false);
    Knob captioned ("KnobGain_png", productFrames, { 0, 0, cell, cell }, false);
    captioned.caption = "GAIN";
    captioned.captionFont = &font;
    captioned.captionColour = juce::Colours::red;

    for (auto* k : { &plain, &captioned })
    {
        k->setRange (0.0, 1.0);
        k->setValue (0.5);
    }

    // Both knobs have the same strip, size and value, so the caption alone can account for the
    // difference in the second check.
    EXPECT_EQ (differencesFromCell (render (plain), plain.filmStrip, { 0, 50 * cell, cell, cell }), 0);
    EXPECT_GT (differencesFromCell (render (captioned), plain.filmStrip, { 0, 50 * cell, cell, cell }), 0);
}

// Thresholds and values are paired by index, and the two lists may differ in length.
struct SnapCase
{
    bool enabled;
    std::vector<double> thresholds, values;
    double attempted, expected;
};

// The first threshold not below the attempted value picks the value at its index. With thresholds
// 0.25 and 0.5, an attempt at 0.3 passes the first, stops at the second and gives 0.5. Past the
// last threshold, or with none at all, the result is 1.0; a threshold without a partner gives 0.0.
// In the unsorted case 0.3 stops at 0.4, the first stored, and gives 0.1, where a sorted scan
// would give 0.9.
TEST (Knob, SnapValue)
{
    const SnapCase cases[] = {
        { false, {}, {}, 0.123, 0.123 },
        { false, { 0.5 }, { 0.25 }, 0.3, 0.3 },
        { true, {}, {}, 0.3, 1.0 },
        { true, { 0.25, 0.5 }, { 0.0, 0.5 }, 0.1, 0.0 },
        { true, { 0.25, 0.5 }, { 0.0, 0.5 }, 0.25, 0.0 }, // at a threshold counts as below it
        { true, { 0.25, 0.5 }, { 0.0, 0.5 }, 0.3, 0.5 },
        { true, { 0.25, 0.5 }, { 0.0, 0.5 }, 0.6, 1.0 }, // above every threshold
        { true, { 0.2, 0.4 }, { 0.7 }, 0.3, 0.0 }, // no value for that threshold
        { true, { 0.4, 0.2 }, { 0.1, 0.9 }, 0.3, 0.1 }, // scanned in stored order
    };

    for (const auto& c : cases)
    {
        Knob knob ("KnobGain_png", productFrames, { 0, 0, 74, 74 }, false);
        knob.snapEnabled = c.enabled;

        for (auto t : c.thresholds)
            knob.snapThresholds.add (t);
        for (auto v : c.values)
            knob.snapValues.add (v);

        EXPECT_EQ (knob.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected) << "attempted " << c.attempted;
    }
}

TEST (Knob, OwnLookAndFeelIsDetachedAndDeleted)
{
    // The flag is held by reference and set in the destructor, so it must live outside the scope
    // that destroys the knob.
    struct Tracked : juce::LookAndFeel_V4
    {
        explicit Tracked (bool& d) : deleted (d) {}
        ~Tracked() override { deleted = true; }
        bool& deleted;
    };

    bool deleted = false;
    {
        Knob knob ("KnobGain_png", productFrames, { 0, 0, 74, 74 }, false);
        knob.ownLookAndFeel = std::make_unique<Tracked> (deleted);
        // The component does not own the look and feel it is given here. JUCE asserts in debug
        // builds when one is deleted while a component still refers to it, so the knob has to let
        // go of it before deleting it.
        knob.setLookAndFeel (knob.ownLookAndFeel.get());
    }
    EXPECT_TRUE (deleted);
}

// Right-button callbacks, seen through real mouse events. The log records the order of the
// callbacks and the slider's own drag notifications.
struct MouseCase
{
    const char* name;
    juce::ModifierKeys::Flags button;
    bool withCallbacks;
    std::vector<std::string> expectedLog;
};

class KnobMouse : public testing::TestWithParam<MouseCase>
{};

TEST_P (KnobMouse, RightButtonCallbacksComeFirst)
{
    const auto& c = GetParam();
    Knob knob ("KnobGain_png", productFrames, { 20, 20, 74, 74 }, false);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);

    std::vector<std::string> log;

    // In the case without callbacks both functions stay empty, and calling an empty std::function
    // throws, so the knob has to test them before the call.
    if (c.withCallbacks)
    {
        knob.onRightMouseDown = [&] { log.push_back ("rightDown"); };
        knob.onRightMouseUp = [&] { log.push_back ("rightUp"); };
    }

    // These are the slider's own notifications. Writing to the same log shows that each
    // right-button callback runs before the slider handles that event.
    knob.onDragStart = [&] { log.push_back ("dragStart"); };
    knob.onDragEnd = [&] { log.push_back ("dragEnd"); };

    MouseHarness mouse (knob);
    mouse.move ({ 37, 37 });
    mouse.press ({ 37, 37 }, c.button);
    // Positions are relative to the knob, whose centre is (37, 37), and y grows downwards, so
    // going from 37 to 17 is an upward drag of 20 pixels.
    mouse.drag ({ 37, 17 }, c.button);
    mouse.release ({ 37, 17 });

    EXPECT_EQ (log, c.expectedLog);
    EXPECT_GT (knob.getValue(), 0.5) << "an upward drag raises the value with any button";
}

INSTANTIATE_TEST_SUITE_P (
    Knob, KnobMouse,
    testing::Values (
        MouseCase { "right",
                    juce::ModifierKeys::rightButtonModifier,
                    true,
                    { "rightDown", "dragStart", "rightUp", "dragEnd" } },
        MouseCase { "rightWithoutCallbacks",
                    juce::ModifierKeys::rightButtonModifier,
                    false,
                    { "dragStart", "dragEnd" } },
        MouseCase { "left", juce::ModifierKeys::leftButtonModifier, true, { "dragStart", "dragEnd" } },
        MouseCase { "middle", juce::ModifierKeys::middleButtonModifier, true, { "dragStart", "dragEnd" } }),
    [] (const testing::TestParamInfo<MouseCase>& p) { return std::string (p.param.name); });

} // namespace

namespace
{

// The travel is 270 degrees, so the value is 0.5 + degrees / 270: 90 degrees gives about 0.833 and
// -90 about 0.167.
struct AngleCase
{
    double degrees; // clockwise from twelve o'clock
    double expectedValue; // the artwork's travel: -135 degrees is 0, +135 degrees is 1
};

// In circular mode the value follows the mouse's angle around the centre, over the same travel
// as the pointer drawn in the strip, so that the pointer stays under the mouse.
TEST (Knob, CircularModeFollowsTheMouseOverTheArtworksTravel)
{
    const AngleCase cases[] = {
        { 0.0, 0.5 },    { 90.0, 0.5 + 90.0 / 270.0 }, { -90.0, 0.5 - 90.0 / 270.0 }, { 135.0, 1.0 },
        { -135.0, 0.0 }, { 45.0, 0.5 + 45.0 / 270.0 }
    };

    for (const auto& c : cases)
    {
        Knob knob ("KnobGain_png", productFrames, { 20, 20, 74, 74 }, false);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5);
        knob.setSliderStyle (juce::Slider::Rotary);

        const auto radians = juce::degreesToRadians (c.degrees);
        const juce::Point<int> centre (37, 37);
        // Angles run clockwise from the top, so sine gives x and negated cosine gives y. For 90
        // degrees and radius 30 the point is (67, 37).
        const auto at = [&] (double radius) {
            return centre
                + juce::Point<int> (juce::roundToInt (radius * std::sin (radians)),
                                    -juce::roundToInt (radius * std::cos (radians)));
        };

        MouseHarness mouse (knob);
        mouse.move (at (30.0));
        mouse.press (at (30.0), juce::ModifierKeys::leftButtonModifier);
        // The drag moves outwards along the same angle, so the mouse really moves while the
        // expected value stays the same.
        mouse.drag (at (32.0), juce::ModifierKeys::leftButtonModifier);
        mouse.release (at (32.0));

        // The tolerance is 2.7 degrees of travel. Slider's default travel of 288 degrees would
        // give 0.8125 at 90 degrees, about 0.02 off, and fail.
        EXPECT_NEAR (knob.getValue(), c.expectedValue, 0.01) << c.degrees << " degrees";
    }
}

} // namespace
