// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

#include "editor/PresetManager.h"

#include <thread>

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
        EXPECT_LE (font.getStringWidthFloat (combo.getItemText (i)), (float) textArea.getWidth())
            << combo.getItemText (i);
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

// Picks an item of the box's open list with the keyboard, as a user does with the mouse: the list
// opens on the item shown (or on none), Down moves on, Return chooses.
void pickFromList (juce::ComboBox& box, int stepsDown)
{
    box.showPopup();
    pumpMessages();

    juce::Component* list = nullptr;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu" && c->isShowing())
            list = c;

    ASSERT_NE (list, nullptr) << "the list opens";

    for (int i = 0; i < stepsDown; ++i)
        list->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
}

class PresetBoxOnScreen : public EditorTest
{
protected:
    VTA::PresetManager& openOnScreen()
    {
        auto& e = openEditor();
        e.addToDesktop (0);
        e.setVisible (true);
        return e.presetManager;
    }

    // The box follows the processor on its timer.
    static void waitForTheBox (const juce::ComboBox& box, const juce::String& text)
    {
        pumpMessagesUntil ([&] { return box.getText() == text; });
    }
};

TEST_F (PresetBoxOnScreen, AChoiceTheProcessorSwallowsIsNotShown)
{
    // No block yet: the processor takes the first program change for the host's start-up one.
    auto& box = openOnScreen().comboBox;
    pickFromList (box, 3); // "Tight"

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), ""); // the box shows "No preset Selected"

    pickFromList (box, 3);
    EXPECT_EQ (processor->getCurrentProgram(), 2);
    EXPECT_EQ (box.getText(), "Tight");
}

TEST_F (PresetBoxOnScreen, ChoosingTheShownProgramAppliesItAgain)
{
    processOneBlock();
    auto& box = openOnScreen().comboBox;
    pickFromList (box, 4); // "Punchy"
    ASSERT_EQ (box.getText(), "Punchy");
    ASSERT_EQ (parameter ("Gain").getValue(), 1.0f);

    parameter ("Gain").setValueNotifyingHost (0.25f);
    pickFromList (box, 0); // the list opens on "Punchy"

    EXPECT_EQ (parameter ("Gain").getValue(), 1.0f) << "Punchy's Gain again";
    EXPECT_EQ (box.getText(), "Punchy");
}

TEST_F (PresetBoxOnScreen, ShowsAProgramTheHostChoseAndNoneAfterARestoredStateOfNoProgram)
{
    processOneBlock();
    auto& box = openOnScreen().comboBox;
    parameter ("Gain").setValueNotifyingHost (0.25f);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    // Hosts change programs from threads of their own.
    std::thread hostThread ([this] { processor->setCurrentProgram (4); });
    hostThread.join();
    waitForTheBox (box, "Smashed");
    EXPECT_EQ (box.getText(), "Smashed");

    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    waitForTheBox (box, "");
    EXPECT_EQ (box.getSelectedId(), 0) << "the values are the saved ones, not Smashed's";
    EXPECT_EQ (box.getText(), "");
}

TEST_F (PresetBoxOnScreen, ShowsTheProgramARestoredStateHoldsExactly)
{
    processOneBlock();
    processor->setCurrentProgram (5); // "Presence"
    juce::MemoryBlock presence;
    processor->getStateInformation (presence);
    processor->setCurrentProgram (1);

    auto& box = openOnScreen().comboBox;
    waitForTheBox (box, "GainRider");
    ASSERT_EQ (box.getText(), "GainRider");

    processor->setStateInformation (presence.getData(), (int) presence.getSize());
    waitForTheBox (box, "Presence");
    EXPECT_EQ (box.getText(), "Presence");
    EXPECT_EQ (box.getSelectedId(), 6);
}

} // namespace
