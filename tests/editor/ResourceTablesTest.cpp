// SPDX-License-Identifier: GPL-3.0-or-later
#include <ProductResources.h>
#include <SharedResources.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// The tables' name hash: h = 31 h + b over the name's bytes, each byte signed, wrapping at 32 bits.
std::int32_t nameHash (const char* name)
{
    std::uint32_t h = 0;

    for (auto* p = name; *p != 0; ++p)
        h = 31u * h + (std::uint32_t) (std::int32_t) (signed char) *p;

    return (std::int32_t) h;
}

enum class Table
{
    shared,
    product
};

const char* lookUp (Table table, const char* name, int& size)
{
    return table == Table::shared ? SharedResources::getNamedResource (name, size)
                                  : ProductResources::getNamedResource (name, size);
}

const char* tableName (Table t) { return t == Table::shared ? "SharedResources" : "ProductResources"; }

bool startsWith (const char* data, int size, const char* signature, int length)
{
    return data != nullptr && size >= length && std::memcmp (data, signature, (size_t) length) == 0;
}

const char pngSignature[] = "\x89PNG\r\n\x1a\n";
const char cffSignature[] = "OTTO"; // an OpenType font with CFF outlines

TEST (ResourceTables, NameHashesAreTheTablesHashes)
{
    EXPECT_EQ (nameHash ("About_png"), 664639063);
    EXPECT_EQ (nameHash ("Background_png"), 425835448);
}

struct LookupCase
{
    Table table;
    std::string name;
    const char* signature; // nullptr: the name is not in the table
    int signatureLength;
};

class ResourceLookup : public testing::TestWithParam<LookupCase>
{};

TEST_P (ResourceLookup, FindsItsOwnNamesOnly)
{
    const auto& c = GetParam();
    int size = -1;
    const auto* data = lookUp (c.table, c.name.c_str(), size);

    if (c.signature == nullptr)
    {
        EXPECT_EQ (data, nullptr);
        EXPECT_EQ (size, 0);
    }
    else
    {
        EXPECT_TRUE (startsWith (data, size, c.signature, c.signatureLength));
        EXPECT_GT (size, 1000);
    }
}

INSTANTIATE_TEST_SUITE_P (Tables, ResourceLookup,
                          testing::Values (LookupCase { Table::product, "About_png", pngSignature, 8 },
                                           LookupCase { Table::product, "Background_png", pngSignature, 8 },
                                           LookupCase { Table::product, "ButtonLimit_png", pngSignature, 8 },
                                           LookupCase { Table::product, "ButtonLink_png", pngSignature, 8 },
                                           LookupCase { Table::product, "ButtonSC_png", pngSignature, 8 },
                                           LookupCase { Table::product, "GRMeter_png", pngSignature, 8 },
                                           LookupCase { Table::product, "KnobAttack_png", pngSignature, 8 },
                                           LookupCase { Table::product, "KnobGain_png", pngSignature, 8 },
                                           LookupCase { Table::product, "KnobOutput_png", pngSignature, 8 },
                                           LookupCase { Table::product, "KnobRatio_png", pngSignature, 8 },
                                           LookupCase { Table::product, "KnobRelease_png", pngSignature, 8 },
                                           LookupCase { Table::product, "PowerSwitch_png", pngSignature, 8 },
                                           LookupCase { Table::product, "ThreshMeter_png", pngSignature, 8 },
                                           LookupCase { Table::shared, "banner_png", pngSignature, 8 },
                                           LookupCase { Table::shared, "settings_png", pngSignature, 8 },
                                           LookupCase { Table::shared, "source_sans_pro_otf", cffSignature, 4 },
                                           // Case matters.
                                           LookupCase { Table::product, "knobgain_png", nullptr, 0 },
                                           LookupCase { Table::product, "BACKGROUND_PNG", nullptr, 0 },
                                           LookupCase { Table::shared, "Banner_png", nullptr, 0 },
                                           // Source file names are not resource names.
                                           LookupCase { Table::product, "KnobGain.png", nullptr, 0 },
                                           LookupCase { Table::shared, "source_sans_pro.otf", nullptr, 0 },
                                           // Each table knows only its own names.
                                           LookupCase { Table::shared, "KnobGain_png", nullptr, 0 },
                                           LookupCase { Table::shared, "Background_png", nullptr, 0 },
                                           LookupCase { Table::product, "banner_png", nullptr, 0 },
                                           LookupCase { Table::product, "source_sans_pro_otf", nullptr, 0 },
                                           // Empty name.
                                           LookupCase { Table::product, "", nullptr, 0 },
                                           LookupCase { Table::shared, "", nullptr, 0 }),
                          [] (const testing::TestParamInfo<LookupCase>& p) {
                              auto name = std::string (tableName (p.param.table)) + "_" + std::to_string (p.index);
                              return name;
                          });

TEST (ResourceTables, NullNameGivesNothing)
{
    for (auto table : { Table::shared, Table::product })
    {
        int size = -1;
        EXPECT_EQ (lookUp (table, nullptr, size), nullptr) << tableName (table);
        EXPECT_EQ (size, 0) << tableName (table);
    }
}

TEST (ResourceTables, LookupComparesHashesNotNames)
{
    // "BC" and "Ab" share a hash, so the lookup hands out About's bytes for "BCout_png".
    ASSERT_EQ (nameHash ("BCout_png"), nameHash ("About_png"));
    int size = 0, aboutSize = 0;
    EXPECT_EQ (ProductResources::getNamedResource ("BCout_png", size),
               ProductResources::getNamedResource ("About_png", aboutSize));
    EXPECT_EQ (size, aboutSize);

    // Bytes from 0x80 count negative: "F\xe5" hashes like "Ba" only when 0xe5 is taken as -27.
    ASSERT_EQ (nameHash ("F\xe5"
                         "ckground_png"),
               nameHash ("Background_png"));
    EXPECT_EQ (ProductResources::getNamedResource ("F\xe5"
                                                   "ckground_png",
                                                   size),
               ProductResources::Background_png);
    EXPECT_EQ (size, ProductResources::Background_pngSize);
}

TEST (ResourceTables, ListsRunInParallel)
{
    const struct
    {
        const char** names;
        const char** files;
        int count;
        Table table;
    } tables[] = {
        { SharedResources::namedResourceList,
          SharedResources::originalFilenames,
          SharedResources::namedResourceListSize,
          Table::shared },
        { ProductResources::namedResourceList,
          ProductResources::originalFilenames,
          ProductResources::namedResourceListSize,
          Table::product },
    };

    for (const auto& t : tables)
    {
        for (int i = 0; i < t.count; ++i)
        {
            auto expected = std::string (t.files[i]);
            const auto dot = expected.rfind ('.');
            ASSERT_NE (dot, std::string::npos);
            expected[dot] = '_';
            EXPECT_EQ (std::string (t.names[i]), expected) << tableName (t.table);

            int size = 0;
            EXPECT_NE (lookUp (t.table, t.names[i], size), nullptr) << t.names[i];
        }
    }

    EXPECT_EQ (SharedResources::namedResourceListSize, 3);
    EXPECT_EQ (ProductResources::namedResourceListSize, 13);
    EXPECT_STREQ (ProductResources::namedResourceList[0], "About_png");
    EXPECT_STREQ (ProductResources::namedResourceList[1], "Background_png");
}

TEST (ResourceTables, OriginalFilenames)
{
    const struct
    {
        Table table;
        const char* name;
        const char* expected;
    } cases[] = {
        { Table::product, "Background_png", "Background.png" },
        { Table::product, "KnobGain_png", "KnobGain.png" },
        { Table::product, "Background.png", nullptr },
        { Table::product, "background_png", nullptr },
        { Table::product, "banner_png", nullptr },
        { Table::shared, "source_sans_pro_otf", "source_sans_pro.otf" },
        { Table::shared, "settings_png", "settings.png" },
        { Table::shared, "KnobGain_png", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto* got = c.table == Table::shared ? SharedResources::getNamedResourceOriginalFilename (c.name)
                                                   : ProductResources::getNamedResourceOriginalFilename (c.name);

        if (c.expected == nullptr)
            EXPECT_EQ (got, nullptr) << c.name;
        else
            EXPECT_STREQ (got, c.expected) << c.name;
    }
}

TEST (ResourceTables, DirectNamesMatchTheLookup)
{
    int size = 0;
    EXPECT_EQ (ProductResources::getNamedResource ("Background_png", size), ProductResources::Background_png);
    EXPECT_EQ (size, ProductResources::Background_pngSize);
    EXPECT_EQ (ProductResources::getNamedResource ("About_png", size), ProductResources::About_png);
    EXPECT_EQ (size, ProductResources::About_pngSize);
    EXPECT_EQ (SharedResources::getNamedResource ("source_sans_pro_otf", size), SharedResources::source_sans_pro_otf);
    EXPECT_EQ (size, SharedResources::source_sans_pro_otfSize);
}

struct ImageCase
{
    Table table;
    const char* name;
    int width, height;
};

class ResourceImage : public testing::TestWithParam<ImageCase>
{};

TEST_P (ResourceImage, DecodesAtItsStatedSize)
{
    const auto& c = GetParam();
    int size = 0;
    const auto* data = lookUp (c.table, c.name, size);
    ASSERT_NE (data, nullptr);

    const auto image = juce::ImageCache::getFromMemory (data, size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P (Tables, ResourceImage,
                          testing::Values (ImageCase { Table::product, "Background_png", 2080, 238 },
                                           ImageCase { Table::product, "About_png", 2080, 238 },
                                           ImageCase { Table::product, "KnobGain_png", 148, 14948 },
                                           ImageCase { Table::product, "KnobRatio_png", 148, 14948 },
                                           ImageCase { Table::product, "KnobAttack_png", 148, 14948 },
                                           ImageCase { Table::product, "KnobRelease_png", 148, 14948 },
                                           ImageCase { Table::product, "KnobOutput_png", 148, 14948 },
                                           ImageCase { Table::product, "PowerSwitch_png", 176, 204 },
                                           ImageCase { Table::product, "ButtonLimit_png", 80, 162 },
                                           ImageCase { Table::product, "ButtonLink_png", 160, 162 },
                                           ImageCase { Table::product, "ButtonSC_png", 160, 162 },
                                           ImageCase { Table::product, "GRMeter_png", 220, 522 },
                                           ImageCase { Table::product, "ThreshMeter_png", 54, 660 },
                                           ImageCase { Table::shared, "banner_png", 342, 108 },
                                           ImageCase { Table::shared, "settings_png", 46, 108 }),
                          [] (const testing::TestParamInfo<ImageCase>& p) { return std::string (p.param.name); });

TEST (ResourceTables, AboutFontIsAnOpenTypeFace)
{
    auto face = juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                         (size_t) SharedResources::source_sans_pro_otfSize);
    ASSERT_NE (face, nullptr);
    EXPECT_GT (face->getStringWidth ("VERSION 3.0.0 BUILD 332"), 0.0f);
}

} // namespace
