// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductFixture.h"

#include <gtest/gtest.h>

namespace
{
using Category = juce::AudioProcessorParameter::Category;
// Lies outside the input slots 0 to 8, so it can mark the one row that must be looked up among the
// outputs.
constexpr int meterSlot = -1;

struct ExpectedParameter
{
    // Serves as both the parameter ID and the displayed name; the test expects the two to be
    // equal.
    const char* id;
    int slot; // input slot; the meter has output slot 0
    float defaultValue;
    bool isMeta;
    Category category;
    const char* defaultText;
    // The parameter set to a value shows a text; a typed text reads back as a value.
    float shownValue;
    const char* shownText;
    const char* typedText;
    // Independent of shownValue: Ratio shows "1:20." at 0.75, while typing "4" gives 0.3. Text
    // without a number, such as "abc", is expected to give 0.
    float typedValue;
};

// In host order. Output's default 0.611f is the float of bits 0x3F1C6A7F.
const ExpectedParameter expectedParameters[] = {
    { "Gain Reduction",
      meterSlot,
      0.0f,
      false,
      Category::compressorLimiterGainReductionMeter,
      "0.0000000",
      0.75f,
      "0.7500000",
      "0.25",
      0.25f },
    { "Power", 0, 1.0f, false, Category::genericParameter, "On", 0.0f, "Off", "Off", 0.0f },
    { "Limit", 1, 1.0f, false, Category::genericParameter, "On", 0.0f, "Off", "On", 1.0f },
    { "Link", 2, 1.0f, false, Category::genericParameter, "On", 0.0f, "Off", "Off", 0.0f },
    { "Ext SC", 8, 0.0f, false, Category::genericParameter, "Off", 1.0f, "On", "On", 1.0f },
    { "Gain", 3, 0.5f, true, Category::genericParameter, "0.00 dB", 0.25f, "-10.0 dB", "0", 0.5f },
    { "Ratio", 4, 0.0f, false, Category::genericParameter, "1:2.0", 0.75f, "1:20.", "4", 0.3f },
    { "Attack", 5, 0.5f, false, Category::genericParameter, "2.84 mSec", 0.75f, "10.1 mSec", "abc", 0.0f },
    { "Release", 6, 0.5f, false, Category::genericParameter, "1.00 Sec", 1.0f, "2.00 Sec", "abc", 0.0f },
    { "Output", 7, 0.611f, true, Category::genericParameter, "-3.05 dB", 0.0f, "-oo", "18", 1.0f },
};

class ParameterSetTest : public ::testing::Test
{
protected:
    // Built anew for each test, so values changed by one test do not reach the next.
    std::unique_ptr<VTA::KQ3TarnixProcessor> processor = kq3test::makeProduct();
};
}

TEST_F (ParameterSetTest, TenParametersInHostOrderWithTheirSlotsDefaultsFlagsAndTexts)
{
    const auto& parameters = processor->getParameters();
    // Has to stop the test on a mismatch, because the loop uses the parameter's index to read the
    // table.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);
        // The ID and the text conversion used below belong to the ranged type; a parameter of
        // another kind gives null and ends the test before it is dereferenced.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (parameter->getName (1024), juce::String (expected.id));
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_EQ (parameter->isMetaParameter(), expected.isMeta);
        EXPECT_EQ (parameter->getCategory(), expected.category);
        EXPECT_EQ (parameter->getDefaultValue(), expected.defaultValue);
        // Checked before any value is set, so this is the state in which a new instance starts.
        EXPECT_EQ (parameter->getValue(), expected.defaultValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (expected.defaultText));

        // The meter has no input slot, and its marker -1 would index before the start of the input
        // arrays.
        if (expected.slot == meterSlot)
        {
            EXPECT_EQ (processor->testAccess().outputParamIds[0], juce::String (expected.id));
        }
        else
        {
            EXPECT_EQ (processor->inputParamIds[expected.slot], juce::String (expected.id));
            // Compares addresses, not values: the slot must point at the very atomic that the
            // parameter tree updates, so that later changes show up without copying.
            EXPECT_EQ (processor->testAccess().inputValues[expected.slot],
                       processor->apvts.getRawParameterValue (expected.id));
            EXPECT_EQ (processor->testAccess().lastInputValues[expected.slot], expected.defaultValue);
        }

        // The texts go through the parameter's own text functions (a switch's are its choices).
        EXPECT_EQ (parameter->getValueForText (expected.typedText), expected.typedValue);
        // getValueForText only converts and leaves the parameter as it was, so the value to be
        // shown is set separately.
        parameter->setValueNotifyingHost (expected.shownValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (expected.shownText));
        if (expected.slot != meterSlot)
        {
            // The raw value is the normalised one, not the displayed quantity: Gain holds 0.25
            // here while its text reads "-10.0 dB".
            EXPECT_EQ (processor->testAccess().inputValues[expected.slot]->load(), expected.shownValue);
        }
    }

    // Nine inputs and the meter make up the ten rows of the table.
    EXPECT_EQ (processor->testAccess().numInputParams, 9);
    EXPECT_EQ (processor->testAccess().numOutputParams, 1);
}

TEST_F (ParameterSetTest, NewInstanceSitsOnProgramDefault)
{
    const auto& defaults = processor->programs[0];
    ASSERT_EQ (defaults.name, juce::String ("Default"));
    // Stops on a mismatch because this count bounds the loop, which also indexes inputParamIds.
    // The meter is an output and has no value in a program.
    ASSERT_EQ (defaults.numValues, processor->testAccess().numInputParams);

    // Program values are stored by slot, not in host order: "Ext SC" is the fifth parameter but
    // takes values[8].
    for (int slot = 0; slot < defaults.numValues; ++slot)
        EXPECT_EQ (processor->apvts.getParameter (processor->inputParamIds[slot])->getValue(), defaults.values[slot])
            << processor->inputParamIds[slot];
}

TEST_F (ParameterSetTest, GainAndOutputAreLinkedOppositeAndTheLinkStartsDisabled)
{
    auto* link = processor->parameterLink.get();
    // Ends the test here if there is no link, before the pointer is used.
    ASSERT_NE (link, nullptr);
    EXPECT_FALSE (link->enabled);
    EXPECT_EQ (link->mode, VTA::ParameterLink::oppositeDelta);
    EXPECT_EQ (link->firstId, juce::String ("Gain"));
    EXPECT_EQ (link->secondId, juce::String ("Output"));
    // The recorded values must start at the parameters' defaults, because the first move after
    // enabling is measured from them: Gain from 0.5 to 0.6 is then a delta of 0.1.
    EXPECT_EQ (link->lastValues[0].load(), 0.5f);
    EXPECT_EQ (link->lastValues[1].load(), 0.611f);
}
