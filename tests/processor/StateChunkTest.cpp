// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductFixture.h"
#include "StateChunkHelpers.h"

#include <gtest/gtest.h>

using namespace kq3test;

TEST (StateChunk, FreshInstanceWritesItsParametersInIdOrder)
{
    auto processor = makeProduct();
    const auto chunk = chunkOf (*processor);

    // The children come sorted by id, not in host or slot order. Output's long decimal is the
    // float nearest to 0.611 written out as a double.
    const std::string expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>"
                                     "<PARAM id=\"Attack\" value=\"0.5\"/>"
                                     "<PARAM id=\"Ext SC\" value=\"0.0\"/>"
                                     "<PARAM id=\"Gain\" value=\"0.5\"/>"
                                     "<PARAM id=\"Gain Reduction\" value=\"0.0\"/>"
                                     "<PARAM id=\"Limit\" value=\"1.0\"/>"
                                     "<PARAM id=\"Link\" value=\"1.0\"/>"
                                     "<PARAM id=\"Output\" value=\"0.6110000014305115\"/>"
                                     "<PARAM id=\"Power\" value=\"1.0\"/>"
                                     "<PARAM id=\"Ratio\" value=\"0.0\"/>"
                                     "<PARAM id=\"Release\" value=\"0.5\"/>"
                                     "</OK>";

    // The 9 is eight header bytes, four each for magic and length, plus the zero byte at the end.
    // The length field counts the text alone, so it is the chunk size minus 9.
    ASSERT_EQ (chunk.size(), expectedText.size() + 9);
    EXPECT_EQ (readLittleEndian (chunk, 0), 0x21324356u);
    EXPECT_EQ (readLittleEndian (chunk, 4), (uint32_t) (chunk.size() - 9));
    EXPECT_EQ (std::string (chunk.begin() + 8, chunk.end() - 1), expectedText);
    EXPECT_EQ (chunk.back(), 0);
}

TEST (StateChunk, WrittenReadIntoAFreshInstanceAndWrittenAgainGivesTheSameBytes)
{
    auto source = makeProduct();
    kq3test::parameter (*source, "Gain").setValueNotifyingHost (0.9f);
    kq3test::parameter (*source, "Ext SC").setValueNotifyingHost (1.0f);
    // 0.123 has no exact float, so this value shows whether the decimal text in the chunk leads
    // back to the same float.
    kq3test::parameter (*source, "Release").setValueNotifyingHost (0.123f);
    const auto chunk = chunkOf (*source);

    auto restored = makeProduct();
    restore (*restored, chunk);

    EXPECT_EQ (chunkOf (*restored), chunk);
    EXPECT_EQ (kq3test::parameter (*restored, "Gain").getValue(), 0.9f);
    EXPECT_EQ (kq3test::parameter (*restored, "Ext SC").getValue(), 1.0f);
    EXPECT_EQ (kq3test::parameter (*restored, "Release").getValue(), 0.123f);
}

TEST (StateChunk, WritingReplacesTheWholeBlock)
{
    auto processor = makeProduct();
    // Starts far larger than a chunk, so old bytes left in place or appended to would show up as a
    // difference in size.
    juce::MemoryBlock block (100000, true);
    processor->getStateInformation (block);

    EXPECT_EQ (
        std::vector<uint8_t> ((const uint8_t*) block.getData(), (const uint8_t*) block.getData() + block.getSize()),
        chunkOf (*processor));
}

namespace
{
// 0.9 differs from Gain's default of 0.5, so reading Gain tells whether a chunk was taken.
const std::string gainAtNine = "<PARAM id=\"Gain\" value=\"0.9\"/>";

struct ChunkCase
{
    const char* name;
    // Builds the chunk when the test runs, so each test gets fresh bytes of its own.
    std::function<Bytes()> make;
    bool accepted;
};

// googletest prints the parameter through this, so a failure names its case.
std::ostream& operator<< (std::ostream& out, const ChunkCase& c) { return out << c.name; }

// As a signed number 0xFFFFFFF0 is -16 and is refused, while 100000 still works with the bytes
// that are present. A length of 20 ends inside the 38-character XML declaration. An embedded zero
// byte ends the text before the closing tag, which leaves the root unclosed. The case of the
// root's tag does not matter, but its name does.
const ChunkCase chunkCases[] = {
    { "well formed", [] { return wrap ("<OK>" + gainAtNine + "</OK>"); }, true },
    { "eight bytes",
      [] {
          auto c = wrap ("<OK>" + gainAtNine + "</OK>");
          // Keeps the magic and the length but no text, although the length still claims all of
          // it.
          c.resize (8);
          return c;
      },
      false },
    { "empty", [] { return Bytes(); }, false },
    { "another magic", [] { return wrap ("<OK>" + gainAtNine + "</OK>", std::nullopt, 0x21324357u); }, false },
    { "length 0", [] { return wrap ("<OK>" + gainAtNine + "</OK>", 0u); }, false },
    { "negative length", [] { return wrap ("<OK>" + gainAtNine + "</OK>", 0xFFFFFFF0u); }, false },
    { "length larger than the data", [] { return wrap ("<OK>" + gainAtNine + "</OK>", 100000u); }, true },
    { "no trailing zero",
      [] {
          auto c = wrap ("<OK>" + gainAtNine + "</OK>");
          // The length does not count the zero byte, so the text is still complete without it.
          c.pop_back();
          return c;
      },
      true },
    { "length cuts the text", [] { return wrap ("<OK>" + gainAtNine + "</OK>", 20u); }, false },
    { "zero byte ends the text early",
      [] { return wrap ("<OK>" + gainAtNine + std::string (1, '\0') + "</OK>"); },
      false },
    { "root in lower case", [] { return wrap ("<ok>" + gainAtNine + "</ok>"); }, true },
    { "root in mixed case", [] { return wrap ("<Ok>" + gainAtNine + "</Ok>"); }, true },
    { "another root", [] { return wrap ("<STATE>" + gainAtNine + "</STATE>"); }, false },
    { "not xml", [] { return wrap ("Gain = 0.9"); }, false },
    { "unclosed root", [] { return wrap ("<OK>" + gainAtNine); }, false },
    { "only a zero byte", [] { return wrap ("", 1u); }, false },
};

class ChunkAcceptanceTest : public ::testing::TestWithParam<ChunkCase>
{};
}

TEST_P (ChunkAcceptanceTest, AcceptsOnlyChunksThatPassEveryTest)
{
    const auto& c = GetParam();
    auto processor = makeProduct();
    const auto before = chunkOf (*processor);

    restore (*processor, c.make());

    const auto gain = kq3test::parameter (*processor, "Gain").getValue();

    if (c.accepted)
    {
        EXPECT_EQ (gain, 0.9f);
    }
    else
    {
        EXPECT_EQ (gain, 0.5f);
        // Gain alone would not show a partly applied chunk, so the whole state is compared with
        // the one saved before.
        EXPECT_EQ (chunkOf (*processor), before);
    }
}

INSTANTIATE_TEST_SUITE_P (Chunks, ChunkAcceptanceTest, ::testing::ValuesIn (chunkCases));

TEST (StateChunk, RootWithoutChildrenIsAcceptedAndKeepsEveryValue)
{
    auto processor = makeProduct();
    // Moved off its default of 0.5, so that keeping the value and resetting it can be told apart.
    kq3test::parameter (*processor, "Attack").setValueNotifyingHost (0.2f);

    restore (*processor, wrap ("<OK/>"));

    EXPECT_EQ (kq3test::parameter (*processor, "Attack").getValue(), 0.2f);
    EXPECT_EQ (processor->apvts.state.getType().toString(), juce::String ("OK"));
}

TEST (StateChunk, AcceptedRootTagInAnotherCaseBecomesTheStateType)
{
    auto processor = makeProduct();

    restore (*processor, wrap ("<ok>" + gainAtNine + "</ok>"));

    EXPECT_EQ (processor->apvts.state.getType().toString(), juce::String ("ok"));
    // The tag is written as it was restored and is not put back into upper case.
    EXPECT_NE (textOf (chunkOf (*processor)).find ("<ok>"), std::string::npos);
}

TEST (StateChunk, UnknownParameterIsKeptAndWrittenBack)
{
    auto processor = makeProduct();
    const std::string unknown = "<PARAM id=\"Knee\" value=\"0.25\"/>";

    restore (*processor, wrap ("<OK>" + unknown + gainAtNine + "</OK>"));

    // textOf drops the header and the final zero byte, so the offset checked below counts from the
    // XML declaration: its 38 characters and one space come before the root.
    const auto text = textOf (chunkOf (*processor));
    EXPECT_EQ (kq3test::parameter (*processor, "Gain").getValue(), 0.9f);
    // An unknown id adds no parameter to the host's list; it lives on only in the state.
    EXPECT_EQ (processor->getParameters().size(), 10);
    // The restored children keep their order; the parameters it lacked follow them.
    EXPECT_EQ (text.find ("<OK><PARAM id=\"Knee\" value=\"0.25\"/><PARAM id=\"Gain\""), 38u + 1u);
}

TEST (StateChunk, NullDataIsIgnored)
{
    auto processor = makeProduct();
    const auto before = chunkOf (*processor);

    // The size claims 1000 bytes, so the size alone cannot reveal that there is nothing to read.
    processor->setStateInformation (nullptr, 1000);

    EXPECT_EQ (chunkOf (*processor), before);
}

TEST (StateChunk, ValueThatIsNotANumberGivesTheDefault)
{
    auto processor = makeProduct();
    // Both start away from their defaults of 0.5 and 1.0; otherwise an ignored value would look
    // the same as a default.
    kq3test::parameter (*processor, "Gain").setValueNotifyingHost (0.9f);
    kq3test::parameter (*processor, "Power").setValueNotifyingHost (0.0f);

    restore (*processor, wrap ("<OK><PARAM id=\"Gain\" value=\"nan\"/><PARAM id=\"Power\" value=\"nan\"/></OK>"));

    EXPECT_EQ (kq3test::parameter (*processor, "Gain").getValue(), 0.5f);
    // The raw values in slots 3 and 0 must follow too. NaN fails every ordered comparison, so a
    // plain range clamp may let it through to them.
    EXPECT_EQ (processor->testAccess().inputValues[3]->load(), 0.5f);
    EXPECT_EQ (kq3test::parameter (*processor, "Power").getValue(), 1.0f);
    EXPECT_EQ (processor->testAccess().inputValues[0]->load(), 1.0f);
}
