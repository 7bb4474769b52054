// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VTA
{

class BaseEditor;

// The editor's settings menu and the editor preferences it keeps in the settings file shared
// by every instance: knob mode, knob sensitivity and GUI size.
class Menu
{
public:
    enum ItemId
    {
        linearId = 1,
        circularId,
        normalId,
        mediumId,
        lowId,
        extraSmallId,
        smallId,
        mediumSizeId,
        largeId,
        extraLargeId,
        doubleSizeId,
        checkForUpdatesId,
        openManualId,
        aboutId,
        infoId,
        savePresetId
    };

    explicit Menu (BaseEditor& editor);
    virtual ~Menu();

    // Opens the menu at the mouse pointer and returns at once.
    void show();

    // The menu as show() opens it, built anew so that its ticks follow the current choices.
    juce::PopupMenu createPopupMenu() const;

    // What an opened menu calls when it closes. It reaches the menu only through a weak
    // reference to the editor, so a menu that outlives its editor does nothing.
    std::function<void (int)> createCompletion() const;

    void menuItemChosen (int id);
    void setKnobMode (int id);
    void setKnobSensitivity (int id);
    void setGuiSize (int id);
    void saveSettings();
    void loadSettings();

    // Item 16: the preset text export.
    void savePreset();

    // The settings file of the current user: application-data folder/VantrelAudio/settings.json.
    static juce::String defaultSettingsPath();

    BaseEditor* editor;
    int knobMode = linearId;
    int knobSensitivity = normalId;
    int guiSize = mediumSizeId;
    std::unique_ptr<juce::DynamicObject> settings;
    juce::String settingsFile;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Menu)
};

} // namespace VTA
