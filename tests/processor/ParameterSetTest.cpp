// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Category = juce::AudioProcessorParameter::Category;
constexpr int meterSlot = -1;

struct ExpectedParameter
{
    const char* id;
    int slot; // input slot; the meter has output slot 0
    float defaultValue;
    bool isMeta;
    Category category;
    const char* defaultText;
};

// In host order.
const ExpectedParameter expectedParameters[] = {
    { "Gain Reduction", meterSlot, 0.0f, false, Category::compressorLimiterGainReductionMeter, "0.0000000" },
    { "Power", 0, 1.0f, false, Category::genericParameter, "On" },
    { "Limit", 1, 1.0f, false, Category::genericParameter, "On" },
    { "Link", 2, 1.0f, false, Category::genericParameter, "On" },
    { "Ext SC", 8, 0.0f, false, Category::genericParameter, "Off" },
    { "Gain", 3, 0.5f, true, Category::genericParameter, "0.00 dB" },
    { "Ratio", 4, 0.0f, false, Category::genericParameter, "1:2.0" },
    { "Attack", 5, 0.5f, false, Category::genericParameter, "2.84 mSec" },
    { "Release", 6, 0.5f, false, Category::genericParameter, "1.00 Sec" },
    { "Output", 7, 0.611f, true, Category::genericParameter, "-3.05 dB" },
};

class ParameterSetTest : public ::testing::Test
{
protected:
    std::unique_ptr<VTA::KQ3TarnixProcessor> processor = kq3test::makeProduct();
};
}

TEST_F (ParameterSetTest, TenParametersInHostOrderWithTheirSlotsDefaultsAndFlags)
{
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);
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
        EXPECT_EQ (parameter->getValue(), expected.defaultValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (expected.defaultText));

        if (expected.slot == meterSlot)
        {
            EXPECT_EQ (processor->testAccess().outputParamIds[0], juce::String (expected.id));
        }
        else
        {
            EXPECT_EQ (processor->inputParamIds[expected.slot], juce::String (expected.id));
            EXPECT_EQ (processor->testAccess().inputValues[expected.slot],
                       processor->apvts.getRawParameterValue (expected.id));
            EXPECT_EQ (processor->testAccess().lastInputValues[expected.slot], expected.defaultValue);
        }
    }

    EXPECT_EQ (processor->testAccess().numInputParams, 9);
    EXPECT_EQ (processor->testAccess().numOutputParams, 1);
}

TEST_F (ParameterSetTest, ExtScIsTheFifthHostParameterButSlotEight)
{
    EXPECT_EQ (processor->getParameters()[4]->getName (100), juce::String ("Ext SC"));
    EXPECT_EQ (processor->inputParamIds[8], juce::String ("Ext SC"));
}

TEST_F (ParameterSetTest, OutputDefaultIsTheExactFloat)
{
    const auto value = processor->apvts.getParameter ("Output")->getDefaultValue();
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    EXPECT_EQ (bits, 0x3F1C6A7Fu);
}

TEST_F (ParameterSetTest, NewInstanceSitsOnProgramDefault)
{
    const auto& defaults = processor->programs[0];
    ASSERT_EQ (defaults.name, juce::String ("Default"));
    ASSERT_EQ (defaults.numValues, processor->testAccess().numInputParams);

    for (int slot = 0; slot < defaults.numValues; ++slot)
        EXPECT_EQ (processor->apvts.getParameter (processor->inputParamIds[slot])->getValue(), defaults.values[slot])
            << processor->inputParamIds[slot];
}

TEST_F (ParameterSetTest, GainAndOutputAreLinkedOppositeAndTheLinkStartsDisabled)
{
    auto* link = processor->parameterLink.get();
    ASSERT_NE (link, nullptr);
    EXPECT_FALSE (link->enabled);
    EXPECT_EQ (link->mode, VTA::ParameterLink::oppositeDelta);
    EXPECT_EQ (link->firstId, juce::String ("Gain"));
    EXPECT_EQ (link->secondId, juce::String ("Output"));
    EXPECT_EQ (link->lastValues[0].load(), 0.5f);
    EXPECT_EQ (link->lastValues[1].load(), 0.611f);
}

TEST_F (ParameterSetTest, SwitchTextsReadBackAsTheirIndex)
{
    auto& power = kq3test::parameter (*processor, "Power");
    power.setValueNotifyingHost (0.0f);

    EXPECT_EQ (power.getCurrentValueAsText(), juce::String ("Off"));
    EXPECT_EQ (power.getValueForText ("Off"), 0.0f);
    EXPECT_EQ (power.getValueForText ("On"), 1.0f);
    EXPECT_EQ (processor->testAccess().inputValues[0]->load(), 0.0f);
}

TEST_F (ParameterSetTest, ControlTextsGoThroughTheTextFunctions)
{
    auto& ratio = kq3test::parameter (*processor, "Ratio");
    EXPECT_EQ (ratio.getText (0.75f, 2), juce::String ("1:20."));
    EXPECT_EQ (ratio.getValueForText ("4"), 0.3f);
}
