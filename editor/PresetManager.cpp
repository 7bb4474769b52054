#include "editor/PresetManager.h"

#include "processor/BaseProcessor.h"

namespace VTA
{

PresetManager::PresetManager (BaseProcessor& processorToUse)
    : processor (processorToUse),
      comboBox (juce::String())
{
    comboBox.setLookAndFeel (&look);
    comboBox.setTextWhenNothingSelected ("No preset Selected");

    // Ids are program index + 1, since a combo box reserves id 0 for "nothing selected".
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        comboBox.addItem (processor.programs[i].name, processor.programs[i].index + 1);

    comboBox.onChange = [this] { presetSelected(); };
    addAndMakeVisible (comboBox);
}

PresetManager::~PresetManager()
{
    // An open list draws with the look as well.
    comboBox.hidePopup();
    comboBox.setLookAndFeel (nullptr);
}

void PresetManager::resized()
{
    comboBox.setBounds (getLocalBounds());
}

void PresetManager::presetSelected()
{
    // The list holds every program in order, so the position is the program index.
    processor.setCurrentProgram (comboBox.getSelectedItemIndex());
}

} // namespace VTA
