#include "EditorFixture.h"

#include "editor/About.h"

#include <SharedResources.h>

#include <cmath>

namespace
{

using namespace VTA::Test;

juce::Typeface::Ptr embeddedTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                    (size_t) SharedResources::source_sans_pro_otfSize);
}

int expectedLabelWidth (const juce::String& text)
{
    return (int) std::ceil (juce::Font (embeddedTypeface()).withHeight (16.0f).getStringWidthFloat (text));
}

TEST (About, ShowsTheVersionLineInTheEmbeddedTypeface)
{
    VTA::About about;

    EXPECT_EQ (about.getName(), "About");
    EXPECT_EQ (about.versionText, "VERSION 3.0.0 BUILD 332");
    EXPECT_EQ (about.versionLabel.getText(), "VERSION 3.0.0 BUILD 332");
    EXPECT_EQ (about.versionLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (about.versionLabel.getFont().getTypefaceName(), embeddedTypeface()->getName());
    EXPECT_NE (about.versionLabel.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ (about.background.getName(), "AboutBackground");
    EXPECT_EQ (about.background.getImage().getWidth(), 2080);
    EXPECT_TRUE (about.isOpaque());

    // The picture first, the label in front of it.
    ASSERT_EQ (about.getNumChildComponents(), 2);
    EXPECT_EQ (about.getChildComponent (0), &about.background);
    EXPECT_EQ (about.getChildComponent (1), &about.versionLabel);
}

TEST (About, SizesTheLabelAsHighAsItsFontAndAsWideAsTheTextAtSixteen)
{
    VTA::About about;
    const auto width = expectedLabelWidth (about.versionText);

    EXPECT_EQ (about.versionLabel.getHeight(), 14);
    EXPECT_EQ (about.versionLabel.getWidth(), width);
    EXPECT_GT (width, 100);
    EXPECT_LT (width, 260);
    EXPECT_GT (width, (int) juce::Font (embeddedTypeface()).withHeight (14.0f).getStringWidthFloat (about.versionText))
        << "measured at 16, drawn at 14";
}

TEST (About, PlacesTheLabelFromTheRightEdge)
{
    VTA::About about;
    const auto width = about.versionLabel.getWidth();

    for (const auto size : { juce::Point<int> (1040, 119), juce::Point<int> (600, 300) })
    {
        about.setSize (size.x, size.y);
        EXPECT_EQ (about.versionLabel.getBounds(), juce::Rectangle<int> (size.x - width - 115, 115, width, 14));
        EXPECT_EQ (about.background.getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));
    }
}

TEST_F (EditorTest, TheProductMovesTheVersionLine)
{
    auto& e = openEditor();
    const auto& label = e.about.versionLabel;

    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (900, 15, expectedLabelWidth (e.about.versionText), 14));
    EXPECT_EQ (e.about.getBounds(), juce::Rectangle<int> (0, 0, 1040, 119));
}

TEST_F (EditorTest, AboutPanelIsHiddenBehindEverythingAfterConstruction)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getChildComponent (0), &e.about);
    EXPECT_TRUE (e.about.isVisible());
}

TEST_F (EditorTest, AboutMenuItemBringsThePanelToTheFront)
{
    auto& e = openEditor();
    const auto last = [&e] { return e.getChildComponent (e.getNumChildComponents() - 1); };

    e.menu.menuItemChosen (VTA::Menu::aboutId);
    EXPECT_EQ (last(), &e.about);

    e.menu.menuItemChosen (VTA::Menu::aboutId);
    EXPECT_EQ (last(), &e.about) << "a shown panel stays in front";

}

TEST_F (EditorTest, AboutAreaClickBringsThePanelToTheFront)
{
    auto& e = openEditor();

    // A click's action is delivered asynchronously by triggerClick, so click through the handler.
    e.aboutButton.onClick();
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), &e.about);

    const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::rightButtonModifier,
                                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &e.about.background, &e.about.background,
                                    juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    e.about.mouseUp (release);
    EXPECT_EQ (e.getChildComponent (0), &e.about);
}

} // namespace
