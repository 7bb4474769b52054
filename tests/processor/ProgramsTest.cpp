// SPDX-License-Identifier: GPL-3.0-or-later
#include "FamilyProcessor.h"
#include "ProductFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using kq3test::HostEvents;

// Returns the raw bits of a float. The copy through memcpy avoids the undefined behaviour of
// reading a float through a uint32_t pointer, and comparing bits is stricter than ==, which treats
// 0.0 and -0.0 as equal.
uint32_t bitsOf (float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

class ProgramsTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so every test starts with a processor that
    // still swallows its first selection.
    std::unique_ptr<VTA::KQ3TarnixProcessor> processor = kq3test::makeProduct();

    float valueOf (const char* id) { return kq3test::parameter (*processor, id).getValue(); }
};
}

TEST_F (ProgramsTest, SevenNamedProgramsStartingOnDefault)
{
    const char* const names[] = { "Default", "GainRider", "Tight", "Punchy", "Smashed", "Presence", "Subtle" };

    EXPECT_EQ (processor->getNumPrograms(), 7);
    EXPECT_EQ (processor->getCurrentProgram(), 0);

    for (int index = 0; index < 7; ++index)
    {
        EXPECT_EQ (processor->getProgramName (index), juce::String (names[index]));
        EXPECT_EQ (processor->programs[index].index, index);
        EXPECT_EQ (processor->programs[index].numValues, 9);
    }
}

TEST_F (ProgramsTest, ValuesThatLieCloseToSimplerDecimalsHaveTheirExactBits)
{
    struct Case
    {
        int program;
        int slot;
        uint32_t bits;
    };
    // Each row pins a table value to its exact float. Subtle's Ratio shows why: 0.175 would be
    // 0x3E333333, while 0.175001 is 0x3E333376, 67 float steps higher, so rounding the entry to
    // the shorter decimal fails its row.
    const Case cases[] = {
        { 0, 7, 0x3F1C6A7F }, // Default, Output 0.611
        { 1, 7, 0x3EEF720D }, // GainRider, Output 0.467667
        { 3, 6, 0x3DC5FAEC }, // Punchy, Release 0.09667
        { 5, 6, 0x3E681B65 }, // Presence, Release 0.226667
        { 6, 4, 0x3E333376 }, // Subtle, Ratio 0.175001
        { 6, 6, 0x3F111106 }, // Subtle, Release 0.566666
    };

    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (processor->programs[c.program].values[c.slot]), c.bits)
            << processor->programs[c.program].name << " slot " << c.slot;
}

TEST_F (ProgramsTest, FirstSelectionOfANewInstanceIsSwallowed)
{
    HostEvents host (*processor);

    processor->setCurrentProgram (3);

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (valueOf ("Gain"), 0.5f);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_FALSE (processor->testAccess().programChangeBlocked);

    // The swallowed call has cleared programChangeBlocked, so the same call now applies, and
    // program 3 moves Gain from 0.5 to 1.0.
    processor->setCurrentProgram (3);

    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (valueOf ("Gain"), 1.0f);
    EXPECT_EQ (valueOf ("Release"), 0.09667f);
}

TEST_F (ProgramsTest, AfterABlockTheFirstSelectionApplies)
{
    // Once audio has been processed, program changes are no longer held back, so the very first
    // selection counts.
    kq3test::processOneBlock (*processor);

    processor->setCurrentProgram (2);

    EXPECT_EQ (processor->getCurrentProgram(), 2);
    EXPECT_EQ (valueOf ("Gain"), 0.79f);
}

TEST_F (ProgramsTest, SelectionAndNamesAreClampedToTheTable)
{
    struct Case
    {
        int index;
        int selected;
    };
    const Case cases[] = { { -5, 0 }, { 100, 6 }, { 7, 6 }, { -1, 0 }, { 4, 4 } };

    // Without this the first row would be swallowed, and since it expects program 0, which a new
    // instance already has, it could pass without testing the clamp.
    processor->testAccess().programChangeBlocked = false;

    for (const auto& c : cases)
    {
        processor->setCurrentProgram (c.index);
        EXPECT_EQ (processor->getCurrentProgram(), c.selected) << c.index;
        EXPECT_EQ (processor->getProgramName (c.index), processor->programs[c.selected].name) << c.index;
        EXPECT_EQ (valueOf ("Output"), processor->programs[c.selected].values[7]) << c.index;
    }
}

TEST_F (ProgramsTest, SmashedTellsTheHostNineValuesInSlotOrderWithoutGestures)
{
    processor->testAccess().programChangeBlocked = false;
    HostEvents host (*processor);

    processor->setCurrentProgram (4);

    // Slot order Power, Limit, Link, Gain, Ratio, Attack, Release, Output, Ext SC, by host index.
    const std::vector<HostEvents::Change> expected = {
        { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f },   { 5, 1.0f }, { 6, 1.0f },
        { 7, 0.0f }, { 8, 0.0f }, { 9, 0.286f }, { 4, 0.0f },
    };
    // The whole list is compared, so order and count matter. Power, Limit and Link already stand
    // at 1.0 and Ext SC at 0.0 in a new instance, yet the host must still hear them. Ext SC comes
    // last because it is slot 8, although its host index is 4.
    EXPECT_EQ (host.changes, expected);
    EXPECT_TRUE (host.gestures.empty());
    EXPECT_EQ (valueOf ("Ratio"), 1.0f);
    EXPECT_EQ (valueOf ("Attack"), 0.0f);
    EXPECT_EQ (valueOf ("Release"), 0.0f);
}

TEST_F (ProgramsTest, NamesCannotBeChanged)
{
    processor->changeProgramName (1, "Mine");
    EXPECT_EQ (processor->getProgramName (1), juce::String ("GainRider"));
}

TEST (EmptyProgramTable, SelectingDoesNothingAndNamesAreEmpty)
{
    kq3test::FamilyProcessor processor ([] (auto& p) { p.addFloatParameter (0, "Amount", 0.5f, {}, {}, false); });
    processor.testAccess().programChangeBlocked = false;

    // An empty table has no last entry to clamp to, so each index, even 0, must leave the current
    // program at 0 and give an empty name.
    for (const int index : { -1, 0, 5 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }

    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_EQ (processor.apvts.getParameter ("Amount")->getValue(), 0.5f);
}
