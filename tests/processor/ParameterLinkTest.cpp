// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using Mode = VTA::ParameterLink::Mode;

// Records the gestures and value changes that one parameter's listeners hear.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // std::to_string keeps six decimals, so the log proves the order of events; exact values are
    // checked separately through getValue().
    void parameterValueChanged (int, float value) override { events.push_back ("value " + std::to_string (value)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
    std::vector<std::string> events;
};

struct LinkCase
{
    const char* name;
    Mode mode;
    bool enabled;
    const char* moved;
    float gain, output; // before the move
    float movedTo;
    float expectedGain, expectedOutput;
};

// Lets GoogleTest print a case by its name when it fails.
std::ostream& operator<< (std::ostream& out, const LinkCase& c) { return out << c.name; }

const LinkCase linkCases[] = {
    { "disabled leaves the partner", Mode::oppositeDelta, false, "Gain", 0.5f, 0.611f, 0.6f, 0.6f, 0.611f },
    { "gain up moves output down",
      Mode::oppositeDelta,
      true,
      "Gain",
      0.5f,
      0.611f,
      0.6f,
      0.6f,
      0.611f - (0.6f - 0.5f) },
    { "output up moves gain down",
      Mode::oppositeDelta,
      true,
      "Output",
      0.5f,
      0.611f,
      0.7f,
      0.5f - (0.7f - 0.611f),
      0.7f },
    { "output stops at 0", Mode::oppositeDelta, true, "Gain", 0.5f, 0.05f, 0.6f, 0.6f, 0.0f },
    { "gain stops at 1", Mode::oppositeDelta, true, "Output", 0.95f, 0.5f, 0.4f, 1.0f, 0.4f },
    { "same delta", Mode::sameDelta, true, "Gain", 0.5f, 0.3f, 0.6f, 0.6f, (0.6f - 0.5f) + 0.3f },
    { "same value", Mode::sameValue, true, "Output", 0.5f, 0.3f, 0.8f, 0.8f, 0.8f },
};

class LinkTest : public ::testing::TestWithParam<LinkCase>
{
protected:
    std::unique_ptr<VTA::KQ3TarnixProcessor> processor = kq3test::makeProduct();
    // Refers into the processor, so it must be declared after it.
    VTA::ParameterLink& link = *processor->parameterLink;

    void set (const char* id, float value) { kq3test::parameter (*processor, id).setValueNotifyingHost (value); }
    float valueOf (const char* id) { return kq3test::parameter (*processor, id).getValue(); }
};
}

TEST_P (LinkTest, PartnerFollowsInOneGesture)
{
    const auto& c = GetParam();
    // A new link is disabled, so these two moves leave the partner alone, yet they are recorded as
    // the base of the next delta. Enabling the link first would let the second move shift the
    // first value.
    set ("Gain", c.gain);
    set ("Output", c.output);
    link.mode = c.mode;
    link.enabled = c.enabled;

    const auto* partnerId = juce::String (c.moved) == "Gain" ? "Output" : "Gain";
    GestureLog partnerLog;
    auto& partner = kq3test::parameter (*processor, partnerId);
    // Attached after the starting values are set, so the log holds only what the tested move
    // causes.
    partner.addListener (&partnerLog);

    set (c.moved, c.movedTo);

    // The log is local while the fixture's processor lives on, so it has to be detached before the
    // test returns.
    partner.removeListener (&partnerLog);
    EXPECT_EQ (valueOf ("Gain"), c.expectedGain);
    EXPECT_EQ (valueOf ("Output"), c.expectedOutput);
    // Index 0 is Gain and 1 is Output. Both must be current even in the disabled case, or a later
    // delta would start from an old value.
    EXPECT_EQ (link.lastValues[0].load(), c.expectedGain);
    EXPECT_EQ (link.lastValues[1].load(), c.expectedOutput);
    EXPECT_FALSE (link.updating);

    const auto partnerValue = juce::String (partnerId) == "Gain" ? c.expectedGain : c.expectedOutput;
    // An enabled link gives one complete gesture, such as "begin", "value 0.511000", "end"; a
    // disabled one must leave the partner's listeners unnotified.
    const auto expectedEvents = c.enabled
        ? std::vector<std::string> { "begin", "value " + std::to_string (partnerValue), "end" }
        : std::vector<std::string> {};
    EXPECT_EQ (partnerLog.events, expectedEvents);
}

INSTANTIATE_TEST_SUITE_P (Cases, LinkTest, ::testing::ValuesIn (linkCases));

TEST (Link, ProgramSelectionWhileDisabledIsOnlyRecorded)
{
    auto processor = kq3test::makeProduct();
    auto& link = *processor->parameterLink;
    processor->setCurrentProgram (0); // the first selection of a new instance is swallowed
    processor->setCurrentProgram (2); // "Tight": Gain 0.79, Output 0.251

    EXPECT_EQ (link.lastValues[0].load(), 0.79f);
    EXPECT_EQ (link.lastValues[1].load(), 0.251f);

    link.enabled = true;
    // The delta is 0.84 - 0.79 = 0.05, so Output goes from 0.251 to about 0.201. Measured from the
    // initial 0.5 it would be 0.34 and push Output down to 0.
    kq3test::parameter (*processor, "Gain").setValueNotifyingHost (0.84f);

    EXPECT_EQ (kq3test::parameter (*processor, "Output").getValue(), 0.251f - (0.84f - 0.79f));
}

TEST (Link, UpdatingIsClearedWhenAListenerThrows)
{
    struct Throwing : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { throw std::runtime_error ("listener failed"); }
        void parameterGestureChanged (int, bool) override {}
    } throwing;

    auto processor = kq3test::makeProduct();
    auto& link = *processor->parameterLink;
    auto& output = kq3test::parameter (*processor, "Output");
    link.enabled = true;
    // Listens to the partner, so the exception arises while the link is moving Output and travels
    // out through the call that set Gain.
    output.addListener (&throwing);

    EXPECT_THROW (kq3test::parameter (*processor, "Gain").setValueNotifyingHost (0.6f), std::runtime_error);

    output.removeListener (&throwing);
    // The flag has to be reset during unwinding, as the normal end of the update is not reached.
    EXPECT_FALSE (link.updating);
}
