// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "WidgetTestSupport.h"

#include <vector>

namespace
{

using namespace VTA::Test;
using Id = VTA::Menu::ItemId;

// Drives the editor's settings menu and checks where each choice ends up: in the menu's own
// fields, in the five knobs, in JUCE's global scale and in settings.json under the fixture's home.
// Tests prepare that folder first and call openEditor afterwards, because the editor takes its
// settings in on opening; choices then enter through menuItemChosen. Opening alone must not write,
// and a failed save must leave the choice in force. The scale belongs to the whole process, so it
// outlives an editor that is closed. The string below is the complete file for the default
// choices.
const juce::String defaultFile = "{\r\n"
                                 "  \"knob_mode\": \"linear\",\r\n"
                                 "  \"knob_sensitivity\": \"normal\",\r\n"
                                 "  \"gui_size\": \"m\"\r\n"
                                 "}";

class SettingsTest : public EditorTest
{
protected:
    float scale() const { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

    // Gives an empty string when the file is missing or cannot be opened, and keeps the CR LF line
    // ends, so comparisons of the whole text see them.
    juce::String fileText() const { return home.settingsFile().loadFileAsString(); }

    // Files other than settings.json left in the maker's folder (a stray temporary, say).
    juce::StringArray strayFiles() const
    {
        // Two passes fill the list: the first skips hidden entries and settings.json, the second
        // picks up names that begin with a dot, where a hidden temporary would turn up.
        juce::StringArray names;

        for (const auto& f :
             home.makerFolder().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                false))
            if (f.getFileName() != "settings.json")
                names.add (f.getFileName());

        for (const auto& f : home.makerFolder().findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.add (f.getFileName());

        return names;
    }

    // The count comes first because an empty list would pass the loop without a single check. If
    // it fails, only this helper is left and the calling test goes on. The pixels are the drag
    // distance for the full range, so a larger number means a less sensitive knob.
    void expectKnobs (juce::Slider::SliderStyle style, int pixels)
    {
        ASSERT_EQ (editor->knobs.size(), 5);

        for (auto* knob : editor->knobs)
        {
            EXPECT_EQ (knob->getSliderStyle(), style) << knob->getComponentID();
            EXPECT_EQ (knob->getMouseDragSensitivity(), pixels) << knob->getComponentID();
        }
    }
};

TEST_F (SettingsTest, NoFileGivesTheDefaultsAndCreatesNothing)
{
    openEditor();

    EXPECT_EQ (editor->menu.knobMode, Id::linearId);
    EXPECT_EQ (editor->menu.knobSensitivity, Id::normalId);
    EXPECT_EQ (editor->menu.guiSize, Id::mediumSizeId);
    expectKnobs (juce::Slider::RotaryHorizontalVerticalDrag, 215);
    EXPECT_EQ (scale(), 1.0f);
    EXPECT_FALSE (home.configFolder().exists()) << "opening the editor writes nothing";
    EXPECT_EQ (editor->menu.settingsFile, home.settingsFile().getFullPathName());
}

TEST_F (SettingsTest, ChoosingTheCurrentModeStillWritesTheWholeFile)
{
    openEditor();
    // Linear is already in force, so the editor does not change; the save has to happen all the
    // same and include the two keys that were not chosen.
    editor->menu.menuItemChosen (Id::linearId);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (home.settingsFile().loadFileAsData (bytes));
    // The lines add up to 3 + 26 + 33 + 19 + 1 bytes. Plain LF line ends would give 78, and a line
    // end after the closing brace would give more than 82.
    EXPECT_EQ (bytes.getSize(), 82u);
    EXPECT_EQ (bytes.toString(), defaultFile);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

struct ChoiceCase
{
    int id;
    const char* key;
    const char* value;
};

class SettingsChoice : public SettingsTest,
                       public testing::WithParamInterface<ChoiceCase>
{};

TEST_P (SettingsChoice, IsAppliedAndWrittenWithAllKeys)
{
    const auto& c = GetParam();
    openEditor();
    editor->menu.menuItemChosen (c.id);

    const auto parsed = juce::JSON::parse (fileText());
    // Anything but a JSON object gives null here, and the next line would dereference it.
    ASSERT_NE (parsed.getDynamicObject(), nullptr);
    EXPECT_EQ (parsed.getDynamicObject()->getProperties().size(), 3);
    EXPECT_EQ (parsed[c.key].toString(), c.value);

    // Reopening reads it back.
    editor.reset();
    // A size chosen in the first editor stays in the process-wide scale after that editor is gone:
    // with doubleSizeId it would still be 2.0. The second editor is to start from 1.0.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    openEditor();
    // The ids of the three groups do not overlap (1 to 2, 3 to 5, 6 to 11), so a match can only
    // come from the field the choice belongs to. Id 10, for one, can match guiSize alone.
    EXPECT_TRUE (editor->menu.knobMode == c.id || editor->menu.knobSensitivity == c.id || editor->menu.guiSize == c.id);
}

INSTANTIATE_TEST_SUITE_P (Menu, SettingsChoice,
                          testing::Values (ChoiceCase { Id::linearId, "knob_mode", "linear" },
                                           ChoiceCase { Id::circularId, "knob_mode", "circular" },
                                           ChoiceCase { Id::normalId, "knob_sensitivity", "normal" },
                                           ChoiceCase { Id::mediumId, "knob_sensitivity", "medium" },
                                           ChoiceCase { Id::lowId, "knob_sensitivity", "low" },
                                           ChoiceCase { Id::extraSmallId, "gui_size", "xs" },
                                           ChoiceCase { Id::smallId, "gui_size", "s" },
                                           ChoiceCase { Id::mediumSizeId, "gui_size", "m" },
                                           ChoiceCase { Id::largeId, "gui_size", "l" },
                                           ChoiceCase { Id::extraLargeId, "gui_size", "xl" },
                                           ChoiceCase { Id::doubleSizeId, "gui_size", "xxl" }));

struct ReadCase
{
    const char* name;
    const char* text; // null: a folder named settings.json
    int mode, sensitivity, size;
    float scale;
};

// GoogleTest prints the parameter through this when a case fails. The names contain blanks, so
// they could not serve as test names; the cases are numbered instead. It has to stay in the
// namespace of ReadCase to be found.
std::ostream& operator<< (std::ostream& out, const ReadCase& c) { return out << c.name; }

class SettingsRead : public SettingsTest,
                     public testing::WithParamInterface<ReadCase>
{};

TEST_P (SettingsRead, AppliesWhatItFindsAndWritesNothing)
{
    const auto& c = GetParam();

    // The null case puts a folder where the file belongs, so the path exists but cannot be read as
    // a file.
    if (c.text != nullptr)
        home.writeSettings (c.text);
    else
        ASSERT_TRUE (home.settingsFile().createDirectory());

    const auto before = c.text != nullptr ? fileText() : juce::String();
    openEditor();

    EXPECT_EQ (editor->menu.knobMode, c.mode);
    EXPECT_EQ (editor->menu.knobSensitivity, c.sensitivity);
    EXPECT_EQ (editor->menu.guiSize, c.size);
    EXPECT_EQ (scale(), c.scale);

    // Derived from the expected sensitivity, so the table need not carry pixels: "all three" has
    // low and expects 370, "medium and s" expects 290, the other cases 215.
    const auto pixels = c.sensitivity == Id::lowId ? 370 : c.sensitivity == Id::mediumId ? 290 : 215;
    expectKnobs (c.mode == Id::circularId ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag, pixels);

    if (c.text != nullptr)
        EXPECT_EQ (fileText(), before);
    else
        EXPECT_TRUE (home.settingsFile().isDirectory());
}

// Short names for the table below. Note that med is a knob sensitivity, while the medium GUI size
// is m.
constexpr int lin = Id::linearId, circ = Id::circularId, norm = Id::normalId, med = Id::mediumId, low = Id::lowId;
constexpr int m = Id::mediumSizeId;

// A missing key gets its default while the others still count. Values must match exactly, so
// "Circular", " circular" and "XL" give defaults. A number is not taken for an id: 2 is Circular
// in the menu, yet the mode stays linear. Text that does not parse counts for nothing, not even
// the complete "circular" in the truncated case.
INSTANTIATE_TEST_SUITE_P (
    Menu, SettingsRead,
    testing::Values (
        ReadCase { "circular", R"({"knob_mode": "circular"})", circ, norm, m, 1.0f },
        ReadCase { "capital Circular", R"({"knob_mode": "Circular"})", lin, norm, m, 1.0f },
        ReadCase { "leading blank", R"({"knob_mode": " circular"})", lin, norm, m, 1.0f },
        ReadCase { "only gui_size xl", R"({"gui_size": "xl"})", lin, norm, Id::extraLargeId, 1.5f },
        ReadCase { "all three",
                   R"({"knob_mode": "circular", "knob_sensitivity": "low", "gui_size": "xxl"})",
                   circ,
                   low,
                   Id::doubleSizeId,
                   2.0f },
        ReadCase { "medium and s", R"({"knob_sensitivity": "medium", "gui_size": "s"})", lin, med, Id::smallId, 0.9f },
        ReadCase { "xs", R"({"gui_size": "xs"})", lin, norm, Id::extraSmallId, 0.8f },
        ReadCase { "l", R"({"gui_size": "l"})", lin, norm, Id::largeId, 1.1f },
        ReadCase { "unknown size", R"({"gui_size": "XL"})", lin, norm, m, 1.0f },
        ReadCase { "an array", R"(["circular", "low", "xl"])", lin, norm, m, 1.0f },
        ReadCase { "empty object", "{}", lin, norm, m, 1.0f },
        ReadCase { "number value", R"({"knob_mode": 2, "knob_sensitivity": 5, "gui_size": 11})", lin, norm, m, 1.0f },
        ReadCase { "not JSON", "knob_mode = circular", lin, norm, m, 1.0f },
        ReadCase { "truncated", R"({"knob_mode": "circular", "gui_size": "x)", lin, norm, m, 1.0f },
        ReadCase { "empty file", "", lin, norm, m, 1.0f },
        ReadCase { "a folder named settings.json", nullptr, lin, norm, m, 1.0f }));

TEST_F (SettingsTest, OnlyGuiSizeInTheFileThenASaveWritesAllThreeKeys)
{
    // The file holds gui_size first, yet it must come out last, so the order written does not
    // follow the file. Its value xl has to survive a save that another choice sets off.
    home.writeSettings (R"({"gui_size": "xl", "colour": "red"})");
    openEditor();
    editor->menu.menuItemChosen (Id::circularId);

    EXPECT_EQ (
        fileText(),
        "{\r\n  \"knob_mode\": \"circular\",\r\n  \"knob_sensitivity\": \"normal\",\r\n  \"gui_size\": \"xl\"\r\n}")
        << "keys in the order they were first set; unknown keys are dropped";
}

TEST_F (SettingsTest, APlainFileWhereTheFolderBelongsIsReplacedOnSave)
{
    // Only the parent becomes a folder. The maker's folder inside it is then a plain file, which
    // has to make way before settings.json can be created.
    ASSERT_TRUE (home.configFolder().createDirectory());
    ASSERT_TRUE (home.makerFolder().replaceWithText ("not a folder"));
    openEditor();
    EXPECT_EQ (editor->menu.knobMode, Id::linearId);

    editor->menu.menuItemChosen (Id::lowId);
    EXPECT_TRUE (home.makerFolder().isDirectory());
    EXPECT_EQ (juce::JSON::parse (fileText())["knob_sensitivity"].toString(), "low");
}

TEST_F (SettingsTest, AnEmptyFolderNamedSettingsJsonIsReplacedOnSave)
{
    // This also creates the parent folders. The folder stays empty, which is what lets a save
    // replace it; the test with a file inside shows the opposite outcome.
    ASSERT_TRUE (home.settingsFile().createDirectory());
    openEditor();
    editor->menu.menuItemChosen (Id::linearId);

    EXPECT_TRUE (home.settingsFile().existsAsFile());
    EXPECT_EQ (fileText(), defaultFile);
}

TEST_F (SettingsTest, AnOldFileIsReplacedWholeAndNoTemporaryIsLeft)
{
    // 5000 characters against the 82 of the default file: writing over the start without cutting
    // off the rest would leave a tail. The text is not JSON, so the editor opens with defaults and
    // the save gives the default file.
    home.writeSettings (juce::String::repeatedString ("x", 5000));
    openEditor();
    editor->menu.menuItemChosen (Id::linearId);

    EXPECT_EQ (fileText(), defaultFile);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

TEST_F (SettingsTest, AFolderWithFilesNamedSettingsJsonSurvivesASave)
{
    ASSERT_TRUE (home.settingsFile().createDirectory());
    // A save must not delete this content to make room for its file, so the choice reaches the
    // editor but not the disk.
    ASSERT_TRUE (home.settingsFile().getChildFile ("inside").replaceWithText ("keep"));
    openEditor();
    editor->menu.menuItemChosen (Id::circularId);

    EXPECT_EQ (editor->menu.knobMode, Id::circularId) << "the choice stays in force";
    expectKnobs (juce::Slider::Rotary, 215);
    EXPECT_TRUE (home.settingsFile().isDirectory());
    EXPECT_EQ (home.settingsFile().getChildFile ("inside").loadFileAsString(), "keep");
    EXPECT_EQ (
        home.makerFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
        1)
        << "no temporary is left behind";
}

TEST_F (SettingsTest, AReadOnlyFolderLeavesTheOldFileAndTheChoiceInForce)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    home.writeSettings (defaultFile);
    // Only the folder loses its write permission, not the file in it. The old text therefore
    // survives only if a save needs a new entry in the folder and does not write over the file in
    // place.
    ASSERT_TRUE (home.makerFolder().setReadOnly (true));
    openEditor();
    editor->menu.menuItemChosen (Id::doubleSizeId);

    EXPECT_EQ (editor->menu.guiSize, Id::doubleSizeId);
    EXPECT_EQ (scale(), 2.0f);
    EXPECT_EQ (fileText(), defaultFile);
    // Nothing in the folder could be deleted without write permission. The checks before this line
    // are EXPECTs, so it is reached even when one of them fails.
    home.makerFolder().setReadOnly (false);
}

// What the read-only folder above shows, for root too, who may write anywhere: a folder that takes
// no new file beside the old one (the name of the temporary written first is too long for it).
TEST_F (SettingsTest, AFolderThatTakesNoNewFileLeavesTheOldFileAndTheChoiceInForce)
{
    // 250 and 5 make 255 characters, the longest name that common Linux and macOS file systems
    // take. The file itself just fits, and any longer name beside it is refused.
    const auto longName = juce::String::repeatedString ("n", 250) + ".json";
    const auto file = home.makerFolder().getChildFile (longName);
    home.makerFolder().createDirectory();

    {
        // The surrounding block closes the stream, so the text is in the file before the editor
        // opens.
        juce::FileOutputStream out (file); // written in place: replaceWithText goes through a temporary too
        ASSERT_TRUE (out.openedOk());
        // The null line-end argument leaves CR LF as it stands; converting it would break the
        // comparison with defaultFile.
        out.writeText (defaultFile, false, false, nullptr);
    }

    openEditor();
    // Set after opening, so the editor starts from its defaults and only the save is sent to the
    // long name.
    editor->menu.settingsFile = file.getFullPathName();
    editor->menu.menuItemChosen (Id::doubleSizeId);

    EXPECT_EQ (editor->menu.guiSize, Id::doubleSizeId);
    EXPECT_EQ (scale(), 2.0f);
    EXPECT_EQ (file.loadFileAsString(), defaultFile);
    EXPECT_EQ (home.makerFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "nothing else is left";
}

// Here the plain file sits one level higher than in
// APlainFileWhereTheFolderBelongsIsReplacedOnSave. At this level it must not be replaced, so the
// save fails.
TEST_F (SettingsTest, AnUnwritableFolderPathChangesNothingButTheFile)
{
    // The maker's folder cannot be created under a plain file.
    ASSERT_TRUE (home.configFolder().replaceWithText ("a file where the folder belongs"));
    openEditor();
    editor->menu.menuItemChosen (Id::mediumId);

    EXPECT_EQ (editor->menu.knobSensitivity, Id::mediumId);
    expectKnobs (juce::Slider::RotaryHorizontalVerticalDrag, 290);
    EXPECT_TRUE (home.configFolder().existsAsFile());
}

// Mode and sensitivity are independent: each choice must leave the other as it was. The last step
// returns to linear and still expects the 290 pixels set by medium before it.
TEST_F (SettingsTest, ModeAndSensitivityReachEveryKnob)
{
    openEditor();

    editor->menu.menuItemChosen (Id::circularId);
    expectKnobs (juce::Slider::Rotary, 215);

    editor->menu.menuItemChosen (Id::lowId);
    expectKnobs (juce::Slider::Rotary, 370);

    editor->menu.menuItemChosen (Id::mediumId);
    expectKnobs (juce::Slider::Rotary, 290);

    editor->menu.menuItemChosen (Id::linearId);
    expectKnobs (juce::Slider::RotaryHorizontalVerticalDrag, 290);
}

// A slider that has become a fader must be passed over when the mode changes, while its neighbour
// follows.
TEST_F (SettingsTest, AVerticalFaderKeepsItsStyle)
{
    openEditor();
    editor->knobs[2]->setSliderStyle (juce::Slider::LinearVertical);

    editor->menu.setKnobMode (Id::circularId);
    EXPECT_EQ (editor->knobs[2]->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor->knobs[1]->getSliderStyle(), juce::Slider::Rotary);

    // 7 belongs to the GUI size group, so it is no knob mode. The field takes it anyway, but the
    // knobs keep the style from the call before. The stored property is still "linear" even after
    // circular, because setKnobMode does not touch it; this path is not a menu choice.
    editor->menu.setKnobMode (7);
    EXPECT_EQ (editor->menu.knobMode, 7);
    EXPECT_EQ (editor->knobs[1]->getSliderStyle(), juce::Slider::Rotary) << "an unknown id changes no knob";
    EXPECT_EQ (editor->menu.settings->getProperty ("knob_mode").toString(), "linear");
}

TEST_F (SettingsTest, EveryOpenEditorChangesScaleTogether)
{
    // Declared before its editor, so that it is destroyed after it: an editor refers to its
    // processor for as long as it lives.
    auto secondProcessor = std::make_unique<VTA::KQ3TarnixProcessor>();
    auto second = std::make_unique<VTA::KQ3TarnixEditor> (*secondProcessor);
    openEditor();

    // Being on the desktop gives each editor a native window, whose bounds include the global
    // scale. Without one getPeer returns null.
    editor->addToDesktop (0);
    second->addToDesktop (0);
    ASSERT_NE (editor->getPeer(), nullptr);
    ASSERT_NE (second->getPeer(), nullptr);
    EXPECT_EQ (second->getPeer()->getBounds().getWidth(), 1040);

    editor->menu.menuItemChosen (Id::doubleSizeId);

    EXPECT_EQ (scale(), 2.0f);

    // At scale 2.0 the window of a 1040 by 148 editor measures 2080 by 296. The choice was made in
    // the first editor only, so the second window shows that the scale is shared.
    for (auto* e : { editor.get(), second.get() })
    {
        EXPECT_EQ (e->getPeer()->getBounds().getWidth(), 2080);
        EXPECT_EQ (e->getPeer()->getBounds().getHeight(), 296);
        EXPECT_EQ (e->getBounds(), juce::Rectangle<int> (0, 0, 1040, 148)) << "the editor keeps its own size";
    }

    EXPECT_EQ (second->menu.guiSize, Id::mediumSizeId) << "the other editor ticks its own earlier size";

    second->removeFromDesktop();
    editor->removeFromDesktop();
    second.reset();
}

TEST_F (SettingsTest, UnknownIdsDoNothing)
{
    openEditor();

    // 0 is what a JUCE menu reports when it is dismissed without a choice, and 17 is the first id
    // after the last menu item, 16.
    for (int id : { 0, -1, 17, 100 })
        editor->menu.menuItemChosen (id);

    EXPECT_FALSE (home.configFolder().exists());
    EXPECT_EQ (editor->menu.knobMode, Id::linearId);
}

struct MenuLine
{
    juce::String text;
    int id;
    bool ticked;
    bool separator;
    int subItems;
};

std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;

    // Walks the top level only; the lines of a sub-menu are counted but not listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int subItems = 0;

        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                ++subItems;

        lines.push_back ({ item.text, item.itemID, item.isTicked, item.isSeparator, subItems });
        // Checked here, so a disabled line fails the calling test, and separators are held to it
        // as well.
        EXPECT_TRUE (item.isEnabled) << item.text;
    }

    return lines;
}

TEST_F (SettingsTest, TheMenuListsItsItemsAndTicksTheCurrentChoices)
{
    home.writeSettings (R"({"knob_mode": "circular", "knob_sensitivity": "medium", "gui_size": "l"})");
    openEditor();
    const auto menu = editor->menu.createPopupMenu();
    const auto lines = linesOf (menu);

    const std::vector<std::tuple<juce::String, int, int>> expected { { "Knob Mode", 0, 2 },
                                                                     { "Knob Sensitivity", 0, 3 },
                                                                     { "GUI Size", 0, 6 },
                                                                     { "", 0, 0 },
                                                                     { "Check for Updates...", 12, 0 },
                                                                     { "Open Manual...", 13, 0 },
                                                                     { "About...", 14, 0 },
                                                                     { "", 0, 0 },
                                                                     { "Plugin/DAW Info...", 15, 0 },
                                                                     { "Save Preset...", 16, 0 } };

    ASSERT_EQ (lines.size(), expected.size());

    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].text, std::get<0> (expected[i])) << i;
        EXPECT_EQ (lines[i].id, std::get<1> (expected[i])) << i;
        EXPECT_EQ (lines[i].subItems, std::get<2> (expected[i])) << i;
        // An empty text in the expected list marks a separator, so the tuples need no column for
        // it.
        EXPECT_EQ (lines[i].separator, std::get<0> (expected[i]).isEmpty()) << i;
        // Ticks belong to the entries inside the sub-menus, which are checked further down.
        EXPECT_FALSE (lines[i].ticked) << i;
    }

    std::vector<std::tuple<juce::String, int, bool>> subItems;

    // This iterator goes into the sub-menus too. Headings are dropped because they have a
    // sub-menu, and the commands with ids 12 to 16 and separators with id 0 fall outside the
    // range, which leaves the eleven choices.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().subMenu == nullptr && it.getItem().itemID >= 1 && it.getItem().itemID <= 11)
            subItems.emplace_back (it.getItem().text, it.getItem().itemID, it.getItem().isTicked);

    // One tick in each group, following the file: circular is 2, medium is 4 and l is 9.
    const std::vector<std::tuple<juce::String, int, bool>> expectedSubItems {
        { "Linear", 1, false },  { "Circular", 2, true },    { "Normal", 3, false },     { "Medium", 4, true },
        { "Low", 5, false },     { "XS (80%)", 6, false },   { "S (90%)", 7, false },    { "M (100%)", 8, false },
        { "L (110%)", 9, true }, { "XL (150%)", 10, false }, { "XXL (200%)", 11, false }
    };

    EXPECT_EQ (subItems, expectedSubItems);
}

TEST_F (SettingsTest, TheCompletionOfAMenuThatOutlivesItsEditorDoesNothing)
{
    openEditor();
    // Taken while the editor lives but called after it is gone, as when a menu answers late. It
    // has to notice that by itself: with a live editor the second call would set the scale to 2.0.
    const auto completion = editor->menu.createCompletion();

    editor.reset();
    completion (Id::circularId);
    completion (Id::doubleSizeId);

    EXPECT_FALSE (home.configFolder().exists());
    EXPECT_EQ (scale(), 1.0f);
}

TEST_F (SettingsTest, TheCompletionReachesALiveEditor)
{
    openEditor();
    // The counterpart to the test before: a completion that did nothing at all would pass that one
    // but fail here.
    editor->menu.createCompletion() (Id::circularId);
    EXPECT_EQ (editor->menu.knobMode, Id::circularId);
    EXPECT_TRUE (home.settingsFile().existsAsFile());
}

TEST_F (SettingsTest, AnOpenMenuSurvivesItsEditor)
{
    openEditor();
    editor->menu.show();
    // The menu is still open at this point, so its pending completion now outlives the editor.
    editor.reset();

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // JUCE delivers the result of a dismissed menu through the message loop, so without this the
    // completion might not run before the check.
    pumpMessages();
    EXPECT_FALSE (home.configFolder().exists());
}

} // namespace
