#include "EditorFixture.h"

#include "editor/PresetManager.h"

namespace
{

using namespace VTA::Test;

TEST_F (EditorTest, PresetBoxListsTheFactoryProgramsAndSelectsNone)
{
    VTA::PresetManager box (*processor);
    const char* names[] = { "Default", "GainRider", "Tight", "Punchy", "Smashed", "Presence", "Subtle" };

    ASSERT_EQ (box.comboBox.getNumItems(), 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (box.comboBox.getItemText (i), names[i]);
        EXPECT_EQ (box.comboBox.getItemId (i), i + 1);
    }

    EXPECT_EQ (box.comboBox.getSelectedId(), 0);
    EXPECT_EQ (box.comboBox.getTextWhenNothingSelected(), "No preset Selected");
    EXPECT_EQ (box.comboBox.getText(), "");
    EXPECT_EQ (box.comboBox.getName(), "");
    EXPECT_EQ (box.comboBox.getParentComponent(), &box);
    EXPECT_TRUE (box.comboBox.isVisible());
}

TEST_F (EditorTest, PresetBoxCoversItsWholeArea)
{
    VTA::PresetManager box (*processor);

    for (const auto size : { juce::Point<int> (120, 20), juce::Point<int> (300, 45) })
    {
        box.setSize (size.x, size.y);
        EXPECT_EQ (box.comboBox.getBounds(), box.getLocalBounds());
    }
}

TEST_F (EditorTest, PresetBoxTextsFitTheBoxWhole)
{
    VTA::PresetManager box (*processor);
    box.setSize (120, 20);

    auto& combo = box.comboBox;
    auto* label = dynamic_cast<juce::Label*> (combo.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    const auto font = combo.getLookAndFeel().getComboBoxFont (combo);
    const auto textArea = label->getBorderSize().subtractedFrom (label->getBounds());

    // Small enough for the box, not so small that it is hard to read.
    EXPECT_LE (font.getHeight(), (float) textArea.getHeight());
    EXPECT_GE (font.getHeight(), 11.0f);
    EXPECT_EQ (label->getFont(), font) << "the label draws in that font";
    EXPECT_LE (font.getStringWidthFloat ("No preset Selected"), (float) textArea.getWidth())
        << "font " << font.getHeight() << " px, text area " << textArea.toString();

    for (int i = 0; i < combo.getNumItems(); ++i)
        EXPECT_LE (font.getStringWidthFloat (combo.getItemText (i)), (float) textArea.getWidth()) << combo.getItemText (i);
}

TEST_F (EditorTest, ChoosingAPresetMakesItTheCurrentProgram)
{
    // The first program change after creation is the host's start-up one, which the processor
    // swallows; a processed block ends that.
    processOneBlock();

    auto& e = openEditor();
    auto& box = e.presetManager.comboBox;

    for (auto [index, name] : { std::pair { 2, "Tight" }, { 0, "Default" }, { 4, "Smashed" } })
    {
        box.setSelectedItemIndex (index, juce::sendNotificationSync);
        EXPECT_EQ (processor->getCurrentProgram(), index) << name;
        EXPECT_EQ (box.getText(), name);
    }
}

TEST_F (EditorTest, AHostProgramChangeLeavesThePresetBoxAlone)
{
    processOneBlock();

    auto& e = openEditor();
    e.presetManager.comboBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    processor->setCurrentProgram (4);

    EXPECT_EQ (e.presetManager.comboBox.getText(), "GainRider");
}

} // namespace
