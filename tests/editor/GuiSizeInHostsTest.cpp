// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

#include <cstring>

namespace
{

using namespace VTA::Test;
using Id = VTA::Menu::ItemId;

constexpr int canDoOpcode = 37; // audioMasterCanDo

// The processor as JUCE's VST 2 client makes it, with a host that answers canDo "sizeWindow".
class GuiSizeInHostTest : public EditorTest,
                          public ::testing::WithParamInterface<bool>
{
protected:
    GuiSizeInHostTest()
    {
        processor->handleVstHostCallbackAvailable (
            [this] (juce::int32 opcode, juce::int32, juce::pointer_sized_int, void* ptr, float)
                -> juce::pointer_sized_int {
                if (opcode == canDoOpcode && ptr != nullptr
                    && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0)
                {
                    ++sizeWindowQuestions;
                    return hostSizesWindow() ? 1 : -1;
                }

                return 0;
            });
    }

    static bool hostSizesWindow() { return GetParam(); }
    static float scale() { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

    void showOnScreen (VTA::KQ3TarnixEditor& e)
    {
        e.addToDesktop (0);
        ASSERT_NE (e.getPeer(), nullptr);
    }

    int sizeWindowQuestions = 0;
};

TEST_P (GuiSizeInHostTest, TheSizeInTheFileIsTheSizeTheEditorOpensAt)
{
    home.writeSettings ("{\"gui_size\": \"xxl\"}");
    openEditor();
    EXPECT_EQ (scale(), 2.0f);
}

// JUCE's client sizes a window on screen only through the host's sizeWindow; without it the new
// size waits for the next opening, and the menu ticks it meanwhile.
TEST_P (GuiSizeInHostTest, ASizeChosenOnScreenIsAppliedOnlyWhereTheHostSizesItsWindow)
{
    auto& e = openEditor();
    showOnScreen (e);

    e.menu.menuItemChosen (Id::doubleSizeId);

    EXPECT_GT (sizeWindowQuestions, 0);
    EXPECT_EQ (e.menu.guiSize, Id::doubleSizeId);
    EXPECT_TRUE (home.settingsFile().loadFileAsString().contains ("\"gui_size\": \"xxl\""));
    EXPECT_EQ (scale(), hostSizesWindow() ? 2.0f : 1.0f);
    EXPECT_EQ (e.getPeer()->getBounds().getWidth(), hostSizesWindow() ? 2080 : 1040);

    e.removeFromDesktop();
    editor.reset();
    openEditor();
    EXPECT_EQ (scale(), 2.0f) << "opened again, at the size chosen";
}

// Another instance's editor opening in the same host changes the scale of every editor on screen.
TEST_P (GuiSizeInHostTest, AnEditorOpeningBesideOneOnScreenKeepsTheScaleWhereTheHostCannotSize)
{
    auto& e = openEditor();
    showOnScreen (e);

    home.writeSettings ("{\"gui_size\": \"xs\"}");
    VTA::KQ3TarnixEditor second (*processor);

    EXPECT_EQ (second.menu.guiSize, Id::extraSmallId);
    EXPECT_EQ (scale(), hostSizesWindow() ? 0.8f : 1.0f);
    e.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Menu, GuiSizeInHostTest, ::testing::Bool(), [] (const auto& testCase) {
    return std::string (testCase.param ? "HostSizesWindow" : "HostCannotSizeWindow");
});

TEST_F (EditorTest, OutsideAVstHostTheScaleChangesAtOnce)
{
    auto& e = openEditor();
    e.addToDesktop (0);
    e.menu.menuItemChosen (Id::extraLargeId);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    e.removeFromDesktop();
}

} // namespace
