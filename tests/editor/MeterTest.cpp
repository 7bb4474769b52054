// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetTestSupport.h"

#include "editor/LayoutBounds.h"
#include "editor/widgets/ImageMeter.h"
#include "editor/widgets/NearlyEqual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{

using VTA::ImageMeter;
using namespace VTA::Test;

// Checks ImageMeter, which shows one cell of a vertical film strip for a value held between 0 and
// 1. The tests cover which cell is painted, when a new value asks for a repaint, what the attached
// label shows and which repaints get through to the parent window. Painting is checked by
// comparing a rendered meter with the pixels of its own strip, and repaints are counted by a
// RepaintProbe. The last test covers the nearlyEqual comparison by itself.
struct StripShape
{
    const char* name;
    int frames, width, height; // one frame, in the strip's pixels
};

namespace Layout = VTA::EditorLayout;

// The frame counts come from the editor's layout, the cell sizes are written out here. The
// expected frames below run from 0 to 8 for this strip and from 0 to 10 for the next.
const StripShape grMeter { "GRMeter_png", Layout::gainReductionMeter.frames, 220, 58 };
const StripShape thMeter { "ThreshMeter_png", Layout::thresholdMeter.frames, 54, 60 };

struct FrameCase
{
    StripShape strip;
    bool inverted;
    double value;
    int expectedFrame;
};

class MeterFrame : public testing::TestWithParam<FrameCase>
{};

TEST_P (MeterFrame, PaintsTheExpectedCell)
{
    const auto& c = GetParam();
    // The meter is made exactly as large as a cell, so the rendering can be compared with the
    // strip pixel by pixel, without scaling.
    ImageMeter meter (c.strip.name, c.strip.frames, { 0, 0, c.strip.width, c.strip.height });
    meter.inverted = c.inverted;
    meter.setValue (c.value);

    EXPECT_EQ (meter.currentFrame(), c.expectedFrame);
    // Cells are stacked downwards, so frame 4 of the 58 pixel high strip starts at y = 232.
    EXPECT_EQ (differencesFromCell (render (meter),
                                    meter.filmStrip,
                                    { 0, c.expectedFrame * c.strip.height, c.strip.width, c.strip.height }),
               0);

    // A match means little if neighbouring cells look alike, so the cells before and after must
    // differ from what was painted. The first and last frames have just one neighbour.
    for (auto other : { c.expectedFrame - 1, c.expectedFrame + 1 })
    {
        if (other >= 0 && other < c.strip.frames)
        {
            EXPECT_GT (differencesFromCell (render (meter),
                                            meter.filmStrip,
                                            { 0, other * c.strip.height, c.strip.width, c.strip.height }),
                       0);
        }
    }
}

// The position is cut to a whole frame before it is inverted. With 9 frames, 0.99 * 8 = 7.92 gives
// frame 7, and inverted 8 - 7 = 1; inverting the value first would give 0.01 * 8 = 0.08 and frame
// 0.
INSTANTIATE_TEST_SUITE_P (Meter, MeterFrame,
                          testing::Values (FrameCase { grMeter, false, 0.0, 0 }, FrameCase { grMeter, false, 0.5, 4 },
                                           FrameCase { grMeter, false, 0.99, 7 }, FrameCase { grMeter, false, 1.0, 8 },
                                           FrameCase { grMeter, true, 0.0, 8 }, FrameCase { grMeter, true, 0.5, 4 },
                                           FrameCase { grMeter, true, 0.99, 1 }, FrameCase { grMeter, true, 1.0, 0 },
                                           FrameCase { thMeter, false, 0.95, 9 },
                                           FrameCase { thMeter, false, 0.999, 9 },
                                           FrameCase { thMeter, false, 1.0, 10 }, FrameCase { thMeter, true, 0.95, 1 },
                                           FrameCase { thMeter, true, 1.0, 0 }, FrameCase { thMeter, true, 0.0, 10 },
                                           FrameCase { grMeter, true, 1.5, 0 }, // clamped on the way in
                                           FrameCase { grMeter, true, -0.2, 8 }));

TEST (Meter, ConstructionTakesTheStripAndBounds)
{
    ImageMeter meter ("GRMeter_png", grMeter.frames, VTA::boundsOf (Layout::gainReductionMeter.bounds));
    // The layout's bounds are half the size of a cell in each direction, while frameWidth and
    // frameHeight stay in strip pixels.
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (770, 52, 110, 29));
    EXPECT_EQ (meter.frameWidth, 220);
    EXPECT_EQ (meter.frameHeight, 58);
    EXPECT_EQ (meter.value, 0.0);
    EXPECT_FALSE (meter.inverted);
    EXPECT_EQ (meter.label, nullptr);
}

TEST (Meter, UnknownStripDrawsNothing)
{
    ImageMeter meter ("NoSuchMeter_png", 9, { 0, 0, 110, 29 });
    meter.setValue (0.5);
    // A name without an image leaves a frame size of 0, and painting must cope with that.
    EXPECT_EQ (meter.frameWidth, 0);
    EXPECT_EQ (meter.frameHeight, 0);
    EXPECT_TRUE (isFullyTransparent (render (meter)));
}

struct SetValueCase
{
    const char* what;
    std::vector<double> values;
    // Runs parallel to values: entry i is the number of repaints that call i may cause.
    std::vector<int> repaintsPerCall;
    double storedAtEnd;
};

TEST (Meter, SetValueRepaintsOnlyOnChange)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // The incoming value is compared with the stored one before it is clamped. 1.5 differs from
    // the stored 1.0 on every call, so each call repaints although 1.0 stays stored. Differences
    // within one epsilon are dropped, and the stored value doesn't creep along with them.
    const SetValueCase cases[] = {
        { "same value twice", { 0.5, 0.5 }, { 1, 0 }, 0.5 },
        { "out of range, every time", { 1.5, 1.5, 1.5 }, { 1, 1, 1 }, 1.0 },
        { "below range", { -0.2 }, { 1 }, 0.0 },
        { "below range, every time", { -0.2, -0.2 }, { 1, 1 }, 0.0 },
        { "the starting value", { 0.0 }, { 0 }, 0.0 },
        { "within one epsilon", { 0.5, std::nextafter (0.5, 1.0) }, { 1, 0 }, 0.5 },
        { "beyond one epsilon", { 0.5, 0.5 + 1.0e-9 }, { 1, 1 }, 0.5 + 1.0e-9 },
        { "the smallest normal from 0", { std::numeric_limits<double>::min() }, { 0 }, 0.0 },
        { "clamped back to the stored", { 1.0, 1.5 }, { 1, 1 }, 1.0 },
        { "infinity, every time", { inf, inf }, { 1, 1 }, 1.0 },
        { "not a number is ignored", { 0.25, nan }, { 1, 0 }, 0.25 },
    };

    for (const auto& c : cases)
    {
        // A new meter for each case, so each starts at 0.0; that is why setting 0.0 first causes
        // no repaint.
        ImageMeter meter ("GRMeter_png", grMeter.frames, { 0, 0, 110, 29 });
        auto& probe = RepaintProbe::attachTo (meter);

        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const auto before = probe.count;
            meter.setValue (c.values[i]);
            EXPECT_EQ (probe.count - before, c.repaintsPerCall[i]) << c.what << ", call " << i;
            EXPECT_GE (meter.value, 0.0) << c.what;
            EXPECT_LE (meter.value, 1.0) << c.what;
        }

        EXPECT_EQ (meter.value, c.storedAtEnd) << c.what;
    }
}

TEST (Meter, LabelFollowsTheValue)
{
    juce::Label label;
    ImageMeter meter ("ThreshMeter_png", thMeter.frames, { 0, 0, 27, 30 });
    meter.label = &label;

    meter.setValue (0.25);
    EXPECT_EQ (label.getText(), juce::String (0.25));

    // The function gets the clamped value: 2.0 is stored as 1.0 and reads "100 %", not "200 %".
    meter.valueToText = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; };
    meter.setValue (2.0);
    EXPECT_EQ (label.getText(), "100 %");

    label.setText ("untouched", juce::dontSendNotification);
    meter.setValue (1.0); // unchanged: no label update
    EXPECT_EQ (label.getText(), "untouched");
}

// The meter asks to be repainted at every new reading; what reaches the window is only a new
// frame (a reading that changes no pixel sends nothing to the display).
TEST (Meter, OnlyANewFrameReachesTheWindow)
{
    juce::Component window;
    window.setBounds (0, 0, 300, 100);
    ImageMeter meter ("GRMeter_png", grMeter.frames, { 10, 10, 110, 29 });
    window.addAndMakeVisible (meter);
    // The probe sits on the parent, not on the meter, so it counts only the requests that the
    // meter passes on.
    auto& screen = RepaintProbe::attachTo (window);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int reachesWindow;
    };

    // The steps share one meter and build on each other, so their order matters. With 9 frames,
    // 0.5 and 0.51 both give frame 4 (4.0 and 4.08), and 0.7 gives frame 5 (5.6).
    const Step steps[] = {
        { "a first reading, before anything was drawn", [&] { meter.setValue (0.5); }, 1 },
        { "another reading of the same frame", [&] { meter.setValue (0.51); }, 0 },
        { "the next frame", [&] { meter.setValue (0.7); }, 1 },
        { "hidden", [&] { meter.setVisible (false); }, 1 },
        { "shown again, same frame", [&] { meter.setVisible (true); }, 1 },
        { "asked again, same frame", [&] { meter.repaint(); }, 0 },
        { "the cell changed by its owner",
          [&] {
              // The frame number stays 5, but a different cell height selects other pixels of the
              // strip, so this repaint has to get through.
              meter.frameHeight = 29;
              meter.repaint();
          },
          1 },
    };

    for (const auto& step : steps)
    {
        // Rendering before each step makes the current frame the one last drawn, which is what the
        // step is then measured against.
        render (window); // the window draws what is asked for
        const auto before = screen.count;
        step.change();
        EXPECT_EQ (screen.count - before, step.reachesWindow) << step.what;
    }
}

TEST (NearlyEqual, RuleForSampleRates)
{
    // The second argument only sets the direction: this is the very next double above 44100.
    const auto next = std::nextafter (44100.0, 1.0e9);
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        double a, b;
        bool equal;
    };
    // One representable step from 44100 still counts as equal, two steps don't. Infinity equals
    // itself, but not a number equals nothing, itself included.
    const Case cases[] = {
        { 44100.0, 44100.0, true },
        { 44100.0, next, true },
        { 44100.0, std::nextafter (next, 1.0e9), false },
        { 44100.0, 44100.001, false },
        { 0.0, std::numeric_limits<double>::denorm_min(), true },
        { inf, inf, true },
        { inf, 44100.0, false },
        { nan, nan, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VTA::nearlyEqual (c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

} // namespace
