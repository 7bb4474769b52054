// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "WidgetTestSupport.h"

#include "editor/About.h"

#include <SharedResources.h>

#include <cmath>

namespace
{

using namespace VTA::Test;

// Checks the About panel alone and inside the plug-in's editor: its text and font, the label's
// size and place, and when the panel comes to the front. The editor shows or hides the panel
// through its place among the child components, so index 0 means behind everything and the last
// index means in front. Tests on a bare VTA::About see the panel's own layout, those using
// openEditor() see the product's placement.
juce::Typeface::Ptr embeddedTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                    (size_t) SharedResources::source_sans_pro_otfSize);
}

// Measures at height 16 although the label draws at 14, and rounds up so that a part pixel still
// gets a whole one: 180.2 gives 181.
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
    // If the default font had the same name, the check above would also pass for a label left in
    // the default face.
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
    // Text at 16 is about 8/7 as wide as at 14, for example 160 against 140, so a label measured
    // at its drawing height fails here.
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
        // With a label width of 160, x is 765 in a panel 1040 wide and 325 in one 600 wide. The
        // panel's height plays no part: at 119 the label's bottom, 129, lies below the panel's.
        EXPECT_EQ (about.versionLabel.getBounds(), juce::Rectangle<int> (size.x - width - 115, 115, width, 14));
        EXPECT_EQ (about.background.getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));
    }
}

TEST_F (EditorTest, TheProductMovesTheVersionLine)
{
    auto& e = openEditor();
    const auto& label = e.about.versionLabel;

    // The panel's own rule, 1040 - width - 115, gives 900 only for a width of 25, so the editor's
    // placement has to outlast the panel's layout.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (900, 15, expectedLabelWidth (e.about.versionText), 14));
    EXPECT_EQ (e.about.getBounds(), juce::Rectangle<int> (0, 0, 1040, 119));
}

// The label's left edge is fixed, so only a narrow enough face keeps the line's end in view.
TEST_F (EditorTest, TheWholeVersionLineShowsInsideThePanel)
{
    auto& e = openEditor();
    auto& label = e.about.versionLabel;
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    juce::GlyphArrangement line;
    line.addLineOfText (label.getFont(), label.getText(), 0.0f, 0.0f);
    const auto textWidth = line.getBoundingBox (0, -1, true).getWidth();
    const auto textRight = (float) (label.getX() + textArea.getX()) + textWidth;

    EXPECT_LE (textWidth, (float) textArea.getWidth()) << "drawn unsquashed";
    EXPECT_LE (textRight, (float) e.about.getWidth());
    EXPECT_LE (e.about.getRight(), e.getWidth());

    // What the label actually paints must end inside the panel too, and reach the text's end.
    const auto image = VTA::Test::render (label);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Stays -1 if the label painted nothing, which the assertion after the scan catches before the
    // value enters a sum.
    int inkRight = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                inkRight = juce::jmax (inkRight, x);

    ASSERT_GE (inkRight, 0);
    EXPECT_LT (label.getX() + inkRight, e.about.getWidth());
    // The measured width includes blank space after the last glyph, so the ink may stop a little
    // short of it.
    EXPECT_GT ((float) (label.getX() + inkRight), textRight - 4.0f) << "the last character is drawn";
}

TEST_F (EditorTest, AboutPanelIsHiddenBehindEverythingAfterConstruction)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getChildComponent (0), &e.about);
    // The panel stays visible to JUCE while it is covered; the child order alone hides it.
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

    // A right-button release, one click without a drag, shows that sending the panel back does not
    // take a left click.
    const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(),
                                    {},
                                    juce::ModifierKeys::rightButtonModifier,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    &e.about.background,
                                    &e.about.background,
                                    juce::Time::getCurrentTime(),
                                    {},
                                    juce::Time::getCurrentTime(),
                                    1,
                                    false);
    e.about.mouseUp (release);
    EXPECT_EQ (e.getChildComponent (0), &e.about);
}

} // namespace
