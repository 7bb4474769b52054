// SPDX-License-Identifier: GPL-3.0-or-later
#include <ProductResources.h>
#include <SharedResources.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Checks the two tables of embedded resources, shared and product, through the lookup functions
// and name lists they export. A Table value travels with each case and lookUp turns it into a call
// on the right table, so one test body serves both. The parameterized tests look at single
// resources: that a name is found with the right leading bytes or is refused by the other table,
// and that an image decodes at its expected size. The plain tests compare the complete lists in
// order and load the font.
enum class Table
{
    shared,
    product
};

// Hands size on by reference to the chosen table, so the caller gets the byte count along with the
// pointer. Any value other than shared goes to the product table, so a third Table value would
// need a branch here.
const char* lookUp (Table table, const char* name, int& size)
{
    return table == Table::shared ? SharedResources::getNamedResource (name, size)
                                  : ProductResources::getNamedResource (name, size);
}

// Goes into test names as well as failure messages, so it must stay free of blanks and
// punctuation: GoogleTest accepts only letters, digits and underscores there.
const char* tableName (Table t) { return t == Table::shared ? "SharedResources" : "ProductResources"; }

// The length is tested before memcmp reads a byte, so a null pointer or a resource shorter than
// the signature gives false instead of a read past the end.
bool startsWith (const char* data, int size, const char* signature, int length)
{
    return data != nullptr && size >= length && std::memcmp (data, signature, (size_t) length) == 0;
}

// The array has nine bytes, the eight of the signature and the terminating zero, so the cases pass
// the length 8 themselves instead of relying on sizeof.
const char pngSignature[] = "\x89PNG\r\n\x1a\n";
const char cffSignature[] = "OTTO"; // an OpenType font with CFF outlines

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
    // Starts at -1 so that a lookup that leaves size untouched on a miss fails the check for 0
    // below.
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
        // A matching signature alone would also pass for a stub that holds little more than its
        // first bytes.
        EXPECT_GT (size, 1000);
    }
}

// The last four cases are names that do exist, but in the other table: KnobGain_png is found in
// product as case 7 and must be absent from shared as case 16.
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
                                           // Each table holds only its own resources.
                                           LookupCase { Table::shared, "KnobGain_png", nullptr, 0 },
                                           LookupCase { Table::shared, "Background_png", nullptr, 0 },
                                           LookupCase { Table::product, "banner_png", nullptr, 0 },
                                           LookupCase { Table::product, "source_sans_pro_otf", nullptr, 0 }),
                          [] (const testing::TestParamInfo<LookupCase>& p) {
                              // The index keeps the names unique, since the table name repeats:
                              // banner_png asked of shared is SharedResources_13, the same name
                              // asked of product is ProductResources_18.
                              auto name = std::string (tableName (p.param.table)) + "_" + std::to_string (p.index);
                              return name;
                          });

// Which files each table embeds, under which names, in the order of resources/CMakeLists.txt.
TEST (ResourceTables, ListOurResourcesInOrder)
{
    struct Entry
    {
        const char* name;
        const char* file;
    };

    const std::vector<Entry> shared { { "banner_png", "banner.png" },
                                      { "settings_png", "settings.png" },
                                      { "source_sans_pro_otf", "source_sans_pro.otf" } };
    const std::vector<Entry> product {
        { "About_png", "About.png" },
        { "Background_png", "Background.png" },
        { "ButtonLimit_png", "ButtonLimit.png" },
        { "ButtonLink_png", "ButtonLink.png" },
        { "ButtonSC_png", "ButtonSC.png" },
        { "GRMeter_png", "GRMeter.png" },
        { "KnobAttack_png", "KnobAttack.png" },
        { "KnobGain_png", "KnobGain.png" },
        { "KnobOutput_png", "KnobOutput.png" },
        { "KnobRatio_png", "KnobRatio.png" },
        { "KnobRelease_png", "KnobRelease.png" },
        { "PowerSwitch_png", "PowerSwitch.png" },
        { "ThreshMeter_png", "ThreshMeter.png" },
    };

    const struct
    {
        Table table;
        const char** names;
        const char** files;
        int count;
        // Refers to one of the two vectors above instead of copying it, so they have to be
        // declared first and outlive this array.
        const std::vector<Entry>& expected;
    } tables[] = {
        { Table::shared,
          SharedResources::namedResourceList,
          SharedResources::originalFilenames,
          SharedResources::namedResourceListSize,
          shared },
        { Table::product,
          ProductResources::namedResourceList,
          ProductResources::originalFilenames,
          ProductResources::namedResourceListSize,
          product },
    };

    for (const auto& t : tables)
    {
        // Stops the test on a wrong count, because the loop uses t.count to index the expected
        // list too. With 14 names in the product table against 13 expected, index 13 would read
        // past the end of the vector.
        ASSERT_EQ (t.count, (int) t.expected.size()) << tableName (t.table);

        for (int i = 0; i < t.count; ++i)
        {
            EXPECT_STREQ (t.names[i], t.expected[(size_t) i].name) << tableName (t.table) << " " << i;
            EXPECT_STREQ (t.files[i], t.expected[(size_t) i].file) << tableName (t.table) << " " << i;
        }
    }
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
    // Data that cannot be decoded comes back as a null image, whose width and height are 0, so
    // validity is asked first to tell that from a wrong size.
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);
}

// Each name occurs once in this list, so it can serve as the test's name on its own; a second
// entry for the same resource would make two names clash.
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
    // Creating the face shows that the data was accepted; a positive width shows that it can
    // measure text too.
    EXPECT_GT (face->getStringWidth ("VERSION 3.0.0 BUILD 332"), 0.0f);
}

} // namespace
