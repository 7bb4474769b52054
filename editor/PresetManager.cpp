// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PresetManager.h"

#include "processor/BaseProcessor.h"

namespace VTA
{

namespace
{
    // A pick in the list, taken before the box would select it: the box's own selection sends no
    // change for the item already shown, and a program must be choosable again after an edit.
    class ProgramPicked : public juce::PopupMenu::CustomCallback
    {
    public:
        explicit ProgramPicked (std::function<void()> pickedToUse) : picked (std::move (pickedToUse)) {}

        bool menuItemTriggered() override
        {
            picked();
            return false; // the box then leaves its selection to us
        }

    private:
        std::function<void()> picked;
    };
}

PresetManager::PresetManager (BaseProcessor& processorToUse) : processor (processorToUse), comboBox (juce::String())
{
    comboBox.setLookAndFeel (&look);
    comboBox.setTextWhenNothingSelected ("No preset Selected");

    // Ids are program index + 1, since a combo box reserves id 0 for "nothing selected".
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        const auto& program = processor.programs[i];

        if (program.name.isEmpty() || program.index + 1 == 0)
            continue;

        juce::PopupMenu::Item item (program.name);
        item.itemID = program.index + 1;
        item.customCallback = new ProgramPicked ([safeThis = juce::Component::SafePointer<PresetManager> (this), i] {
            if (safeThis != nullptr)
                safeThis->applyProgram (i);
        });
        comboBox.getRootMenu()->addItem (std::move (item));
    }

    // Keyboard steps through the closed box arrive here.
    comboBox.onChange = [this] { presetSelected(); };
    addAndMakeVisible (comboBox);

    showProgramInForce();
    startTimer (refreshPeriodMs);
}

PresetManager::~PresetManager()
{
    stopTimer();

    // An open list draws with the look as well.
    comboBox.hidePopup();
    comboBox.setLookAndFeel (nullptr);
}

void PresetManager::resized() { comboBox.setBounds (getLocalBounds()); }

void PresetManager::presetSelected()
{
    // The list holds every program in order, so the position is the program index.
    const auto index = comboBox.getSelectedItemIndex();

    if (index >= 0)
        applyProgram (index);
    else
        showProgramInForce();
}

void PresetManager::applyProgram (int index)
{
    processor.setCurrentProgram (index);
    showProgramInForce();
}

void PresetManager::showProgramInForce()
{
    const auto inForce = processor.programInForce.load();
    const auto id = inForce >= 0 && inForce < processor.getNumPrograms() ? processor.programs[inForce].index + 1 : 0;

    if (comboBox.getSelectedId() != id)
        comboBox.setSelectedId (id, juce::dontSendNotification);
}

void PresetManager::timerCallback()
{
    // Hosts choose programs and restore states on threads of their own; the box catches up here.
    showProgramInForce();
}

} // namespace VTA
