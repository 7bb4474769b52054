// SPDX-License-Identifier: GPL-3.0-or-later
// Hosts hand back whatever bytes they stored. Damaged chunks must never crash the processor
// and, when they fail the chunk's tests, must leave its state alone.
#include "ProductFixture.h"
#include "StateChunkHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace kq3test;

namespace
{
constexpr uint32_t fuzzSeed = 0x4B513321u;
constexpr int casesPerKind = 800;

class StateFuzzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kq3test::parameter (*processor, "Gain").setValueNotifyingHost (0.7f);
        kq3test::parameter (*processor, "Limit").setValueNotifyingHost (0.0f);
        baseline = chunkOf (*processor);
    }

    void expectIgnored (const Bytes& chunk, const char* kind, int caseNumber)
    {
        restore (*processor, chunk);
        ASSERT_EQ (textOf (chunkOf (*processor)), textOf (baseline))
            << kind << " case " << caseNumber << ": " << chunk.size() << " bytes";
    }

    std::unique_ptr<VTA::KQ3TarnixProcessor> processor = makeProduct();
    Bytes baseline;
    std::mt19937 random { fuzzSeed };

    int below (int limit) { return std::uniform_int_distribution<int> (0, limit - 1) (random); }
    uint8_t anyByte() { return (uint8_t) below (256); }
};
}

TEST_F (StateFuzzTest, TruncatedChunksAreIgnored)
{
    // Any cut before the root's closing '>' leaves XML that does not parse.
    const auto lastUsefulSize = (int) baseline.size() - 1;

    for (int n = 0; n < casesPerKind; ++n)
    {
        Bytes chunk (baseline.begin(), baseline.begin() + below (lastUsefulSize));

        if (below (2) == 0 && chunk.size() >= 8)
            writeLittleEndian (chunk, 4, (uint32_t) (baseline.size() - 9)); // the length still claims the whole text

        expectIgnored (chunk, "truncated", n);
    }
}

TEST_F (StateFuzzTest, RandomBytesAreIgnored)
{
    for (int n = 0; n < casesPerKind; ++n)
    {
        Bytes chunk ((size_t) below (2048));

        for (auto& byte : chunk)
            byte = anyByte();

        // Half of them get through the header tests and reach the XML parser.
        if (below (2) == 0 && chunk.size() >= 8)
        {
            writeLittleEndian (chunk, 0, chunkMagic);
            writeLittleEndian (chunk, 4, (uint32_t) below (4096));
        }

        expectIgnored (chunk, "random", n);
    }
}

TEST_F (StateFuzzTest, HugeOrNegativeLengthsOverDamagedTextAreIgnored)
{
    for (int n = 0; n < casesPerKind; ++n)
    {
        Bytes chunk (baseline.begin(), baseline.begin() + 8 + below ((int) baseline.size() - 9));
        const uint32_t lengths[] = { 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, (uint32_t) random() };
        writeLittleEndian (chunk, 4, lengths[below (4)]);
        expectIgnored (chunk, "huge length", n);
    }
}

TEST_F (StateFuzzTest, GarbledChunksNeverCrashAndChangeTheStateOnlyWhenTheyStillParse)
{
    const uint8_t structural[] = { '<', '>', '/', '"', '=', '&', ';', 0, 0xC3, 0xE2, 0xF0, 0xFF, 0x80 };

    for (int n = 0; n < casesPerKind; ++n)
    {
        auto chunk = baseline;

        for (int hits = 1 + below (8); --hits >= 0;)
        {
            const auto position = (size_t) below ((int) chunk.size());
            chunk[position] = below (2) == 0 ? structural[below ((int) std::size (structural))] : anyByte();
        }

        restore (*processor, chunk);

        // Our own reading of the chunk decides whether it should have been taken.
        std::unique_ptr<juce::XmlElement> xml;

        if (chunk.size() > 8 && readLittleEndian (chunk, 0) == chunkMagic && (int32_t) readLittleEndian (chunk, 4) > 0)
        {
            const auto length = std::min ((size_t) readLittleEndian (chunk, 4), chunk.size() - 8);
            const std::string text (chunk.begin() + 8, chunk.begin() + 8 + (std::ptrdiff_t) length);
            // By byte count: JUCE's reading of a zero-terminated text overruns on a cut UTF-8 sequence.
            xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) std::strlen (text.c_str())));
        }

        const auto shouldAccept = xml != nullptr && xml->getTagName().equalsIgnoreCase ("OK");

        if (! shouldAccept)
        {
            ASSERT_EQ (chunkOf (*processor), baseline) << "garbled case " << n;
        }

        for (auto* parameter : processor->getParameters())
        {
            ASSERT_GE (parameter->getValue(), 0.0f) << "garbled case " << n;
            ASSERT_LE (parameter->getValue(), 1.0f) << "garbled case " << n;
        }

        restore (*processor, baseline);
    }
}
