// SPDX-License-Identifier: GPL-3.0-or-later
#include "FamilyProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Shows a normalised value as a whole number of hundredths, so 0.5 becomes "50"; fromHundredths
// turns "25" back into 0.25.
juce::String hundredths (float value, int) { return juce::String (value * 100.0f, 0); }
float fromHundredths (const juce::String& text) { return text.getFloatValue() / 100.0f; }
}

TEST (Registration, FloatFillsItsSlot)
{
    // Slot 3 is filled while the slots before it stay empty, which shows that numInputParams
    // counts registrations, 1 here, and not the highest slot.
    kq3test::FamilyProcessor processor (
        [] (auto& p) { p.addFloatParameter (3, "Amount", 0.5f, hundredths, fromHundredths, true); });

    EXPECT_EQ (processor.testAccess().numInputParams, 1);
    EXPECT_EQ (processor.inputParamIds[3], juce::String ("Amount"));
    EXPECT_EQ (processor.testAccess().lastInputValues[3], 0.5f);
    // Stops the test on a null pointer, since the next line reads through it.
    ASSERT_NE (processor.testAccess().inputValues[3], nullptr);
    EXPECT_EQ (processor.testAccess().inputValues[3]->load(), 0.5f);

    auto* parameter = processor.apvts.getParameter ("Amount");
    EXPECT_TRUE (parameter->isMetaParameter());
    EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String ("50"));
    EXPECT_EQ (parameter->getValueForText ("25"), 0.25f);
}

TEST (Registration, ChoiceOverOffOn)
{
    // The last argument is the default index into Off and On. With two choices the index equals
    // the normalised value, so 1 gives 1.0.
    kq3test::FamilyProcessor processor ([] (auto& p) { p.addChoiceParameter (0, "Switch", 1); });

    EXPECT_EQ (processor.testAccess().lastInputValues[0], 1.0f);
    EXPECT_EQ (processor.testAccess().inputValues[0]->load(), 1.0f);

    auto* parameter = processor.apvts.getParameter ("Switch");
    EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String ("On"));
    parameter->setValueNotifyingHost (0.0f);
    EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String ("Off"));
    EXPECT_EQ (parameter->getValueForText ("Off"), 0.0f);
    EXPECT_FALSE (parameter->isMetaParameter());
    EXPECT_EQ (VTA::BaseProcessor::offOnChoices(), juce::StringArray ({ "Off", "On" }));
}

TEST (Registration, MeterTakesItsCategoryAndAnOutputSlot)
{
    kq3test::FamilyProcessor processor ([] (auto& p) {
        p.addOutputParameter (0, "Meter", juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    });

    EXPECT_EQ (processor.testAccess().numOutputParams, 1);
    // Meters have tables of their own: slot 0 is taken on the output side while the input count
    // stays 0.
    EXPECT_EQ (processor.testAccess().numInputParams, 0);
    EXPECT_EQ (processor.testAccess().outputParamIds[0], juce::String ("Meter"));

    auto* parameter = processor.apvts.getParameter ("Meter");
    EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_TRUE (parameter->isAutomatable());
    EXPECT_EQ (parameter->getValue(), 0.0f);
}

TEST (Registration, HostOrderIsRegistrationOrderNotSlotOrder)
{
    // Slots are registered as 2, 0, 1. The host's list follows the calls, so its index 0 is slot
    // 2, while inputParamIds is looked up by slot. Reordering the calls would change the host
    // indices but not the slots.
    kq3test::FamilyProcessor processor ([] (auto& p) {
        p.addChoiceParameter (2, "Third slot", 0);
        p.addChoiceParameter (0, "First slot", 0);
        p.addChoiceParameter (1, "Second slot", 0);
    });

    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[0]->getName (100), juce::String ("Third slot"));
    EXPECT_EQ (parameters[1]->getName (100), juce::String ("First slot"));
    EXPECT_EQ (processor.inputParamIds[0], juce::String ("First slot"));
}

// Both calls count as inputs, but the second adds no parameter: slot 1 points at the same atomic
// as slot 0, which holds 0.25. Only lastInputValues[1] takes the second default, so it starts at
// 0.75 and differs from the live value.
TEST (Registration, RepeatedIdKeepsTheFirstParameterAndBothSlotsFollowIt)
{
    kq3test::FamilyProcessor processor ([] (auto& p) {
        p.addFloatParameter (0, "Same", 0.25f, {}, {}, false);
        p.addFloatParameter (1, "Same", 0.75f, {}, {}, false);
    });

    EXPECT_EQ (processor.getParameters().size(), 1);
    EXPECT_EQ (processor.testAccess().numInputParams, 2);
    EXPECT_EQ (processor.testAccess().inputValues[1], processor.testAccess().inputValues[0]);
    EXPECT_EQ (processor.testAccess().lastInputValues[1], 0.75f);
    EXPECT_EQ (processor.testAccess().inputValues[1]->load(), 0.25f);
}

TEST (Registration, SlotOutsideTheTablesIsRefused)
{
    // maxSlots is the first index past the end, so the three values cover a slot below the range,
    // one just beyond it and one far beyond.
    for (const int slot : { -1, VTA::BaseProcessor::maxSlots, 1000 })
    {
        kq3test::FamilyProcessor processor ([slot] (auto& p) {
            p.addFloatParameter (slot, "Float", 0.5f, {}, {}, false);
            p.addChoiceParameter (slot, "Choice", 1);
            p.addOutputParameter (slot, "Meter", juce::AudioProcessorParameter::genericParameter);
        });

        EXPECT_EQ (processor.testAccess().numInputParams, 0) << slot;
        EXPECT_EQ (processor.testAccess().numOutputParams, 0) << slot;
        // A refused slot must not leave behind a parameter that the host can see but no slot
        // reads.
        EXPECT_EQ (processor.getParameters().size(), 0) << slot;
    }
}
