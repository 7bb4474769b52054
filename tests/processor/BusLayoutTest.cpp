// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/KQ3TarnixProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// One layout and the two answers expected for it: productAnswer from the processor's own rule,
// baseAnswer from the rule of the class it derives from.
struct LayoutCase
{
    const char* name;
    Set mainInput, sidechain, mainOutput;
    bool productAnswer, baseAnswer;
};

// The order of the buses matters: main input first, sidechain second. A disabled sidechain is
// still added, as a bus without channels, which differs from the missing bus tested at the end.
juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.mainInput);
    layout.inputBuses.add (c.sidechain);
    layout.outputBuses.add (c.mainOutput);
    return layout;
}

// A two-channel layout that is not plain stereo.
const auto leftCentre = Set::channelSetWithChannels ({ Set::left, Set::centre });
// Has to stand before the table, which copies it while the file's constants are initialised in
// order.
const auto threeChannels = Set::createLCR();

// The rules part in two rows. Three sidechain channels are refused by the product alone, and left
// plus centre into stereo, two channels each but different sets, is refused by the base alone.
const LayoutCase layoutCases[] = {
    { "stereo, stereo, stereo", Set::stereo(), Set::stereo(), Set::stereo(), true, true },
    { "stereo, disabled, stereo", Set::stereo(), Set::disabled(), Set::stereo(), true, true },
    { "stereo, mono, stereo", Set::stereo(), Set::mono(), Set::stereo(), true, true },
    { "mono, stereo, mono", Set::mono(), Set::stereo(), Set::mono(), true, true },
    { "mono, disabled, mono", Set::mono(), Set::disabled(), Set::mono(), true, true },
    { "mono, mono, stereo", Set::mono(), Set::mono(), Set::stereo(), false, false },
    { "stereo, stereo, mono", Set::stereo(), Set::stereo(), Set::mono(), false, false },
    { "stereo, three channels, stereo", Set::stereo(), threeChannels, Set::stereo(), false, true },
    { "disabled, stereo, stereo", Set::disabled(), Set::stereo(), Set::stereo(), false, false },
    { "stereo, stereo, disabled", Set::stereo(), Set::stereo(), Set::disabled(), false, false },
    { "two-channel, not stereo", leftCentre, Set::stereo(), leftCentre, true, true },
    { "two-channel in, stereo out", leftCentre, Set::stereo(), Set::stereo(), true, false },
    { "three channels in and out", threeChannels, Set::stereo(), threeChannels, false, false },
};

class BusLayoutTest : public ::testing::TestWithParam<LayoutCase>
{};
}

TEST_P (BusLayoutTest, ProductAndBaseRules)
{
    const auto& c = GetParam();
    VTA::KQ3TarnixProcessor processor;
    const auto layout = makeLayout (c);

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.productAnswer) << c.name;
    // The qualified name bypasses the virtual call, so the base rule answers for the same object.
    EXPECT_EQ (processor.VTA::BaseProcessor::isBusesLayoutSupported (layout), c.baseAnswer) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Layouts, BusLayoutTest, ::testing::ValuesIn (layoutCases));

TEST (BusLayout, RulesIgnoreMissingSidechainBus)
{
    VTA::KQ3TarnixProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::stereo());
    layout.outputBuses.add (Set::stereo());

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout));

    // A missing sidechain is accepted, but with no input bus at all the main input is missing too,
    // and that must be refused.
    layout.inputBuses.clear();
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout));
}
