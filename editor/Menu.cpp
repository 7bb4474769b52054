// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Menu.h"

#include "editor/BaseEditor.h"
#include "editor/WebLinks.h"
#include "editor/PluginInfo.h"
#include "editor/PresetExport.h"

namespace VTA
{

namespace
{
    // Mouse travel, in pixels, for a knob's whole range.
    constexpr int normalDragPixels = 215;
    constexpr int mediumDragPixels = 290;
    constexpr int lowDragPixels = 370;

    // One row of the size table: the menu id, the text stored in the settings file, and the factor
    // for the whole GUI.
    struct GuiSize
    {
        int id;
        const char* text;
        float scale;
    };

    constexpr GuiSize guiSizes[] = {
        { Menu::extraSmallId, "xs", 0.8f }, { Menu::smallId, "s", 0.9f },       { Menu::mediumSizeId, "m", 1.0f },
        { Menu::largeId, "l", 1.1f },       { Menu::extraLargeId, "xl", 1.5f }, { Menu::doubleSizeId, "xxl", 2.0f },
    };
}

Menu::Menu (BaseEditor& owner)
    : editor (&owner), settings (std::make_unique<juce::DynamicObject>()), settingsFile (defaultSettingsPath())
{}

Menu::~Menu() = default;

juce::PopupMenu Menu::createPopupMenu() const
{
    juce::PopupMenu knobModeMenu;
    // The last two arguments are "enabled" and "ticked"; the tick comes from the field that the
    // matching setter last stored.
    knobModeMenu.addItem (linearId, "Linear", true, knobMode == linearId);
    knobModeMenu.addItem (circularId, "Circular", true, knobMode == circularId);

    juce::PopupMenu sensitivityMenu;
    sensitivityMenu.addItem (normalId, "Normal", true, knobSensitivity == normalId);
    sensitivityMenu.addItem (mediumId, "Medium", true, knobSensitivity == mediumId);
    sensitivityMenu.addItem (lowId, "Low", true, knobSensitivity == lowId);

    juce::PopupMenu sizeMenu;
    sizeMenu.addItem (extraSmallId, "XS (80%)", true, guiSize == extraSmallId);
    sizeMenu.addItem (smallId, "S (90%)", true, guiSize == smallId);
    sizeMenu.addItem (mediumSizeId, "M (100%)", true, guiSize == mediumSizeId);
    sizeMenu.addItem (largeId, "L (110%)", true, guiSize == largeId);
    sizeMenu.addItem (extraLargeId, "XL (150%)", true, guiSize == extraLargeId);
    sizeMenu.addItem (doubleSizeId, "XXL (200%)", true, guiSize == doubleSizeId);

    juce::PopupMenu menu;
    // addSubMenu() takes its menu by value, so each submenu must be complete before this point.
    menu.addSubMenu ("Knob Mode", knobModeMenu);
    menu.addSubMenu ("Knob Sensitivity", sensitivityMenu);
    menu.addSubMenu ("GUI Size", sizeMenu);
    menu.addSeparator();
    menu.addItem (checkForUpdatesId, "Check for Updates...");
    menu.addItem (openManualId, "Open Manual...");
    menu.addItem (aboutId, "About...");
    menu.addSeparator();
    menu.addItem (infoId, "Plugin/DAW Info...");
    menu.addItem (savePresetId, "Save Preset...");
    return menu;
}

std::function<void (int)> Menu::createCompletion() const
{
    // The menu is not attached to the editor and stays open if the host closes the window.
    juce::Component::SafePointer<BaseEditor> safeEditor (editor);

    return [safeEditor] (int id) {
        if (auto* owner = safeEditor.getComponent())
            owner->menu.menuItemChosen (id);
    };
}

void Menu::show() { createPopupMenu().showMenuAsync (juce::PopupMenu::Options(), createCompletion()); }

void Menu::menuItemChosen (int id)
{
    switch (id)
    {
        case linearId:
        case circularId:
            setKnobMode (id);
            saveSettings();
            break;

        case normalId:
        case mediumId:
        case lowId:
            setKnobSensitivity (id);
            saveSettings();
            break;

        case extraSmallId:
        case smallId:
        case mediumSizeId:
        case largeId:
        case extraLargeId:
        case doubleSizeId:
            setGuiSize (id);
            saveSettings();
            break;

        case aboutId: editor->about.toFront (true); break;

        case checkForUpdatesId: WebLinks::openAccountPage (editor); break;

        case openManualId: WebLinks::openManual (editor); break;

        case infoId: showPluginInfo (*editor, editor->baseProcessor); break;

        case savePresetId: savePreset(); break;

        default: break;
    }
}

void Menu::setKnobMode (int id)
{
    knobMode = id;
    juce::String text ("linear");

    if (id == circularId || id == linearId)
    {
        // Rotary follows the pointer's angle around the knob's centre, while
        // RotaryHorizontalVerticalDrag turns the same round knob by straight mouse travel.
        const auto style = id == circularId ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;

        if (id == circularId)
            text = "circular";

        // A vertical fader keeps its style in both modes.
        for (auto* knob : editor->knobs)
            if (knob->getSliderStyle() != juce::Slider::LinearVertical)
                knob->setSliderStyle (style);
    }

    settings->setProperty ("knob_mode", text);
}

void Menu::setKnobSensitivity (int id)
{
    knobSensitivity = id;

    const auto pixels = id == lowId ? lowDragPixels : id == mediumId ? mediumDragPixels : normalDragPixels;
    const auto* text = id == lowId ? "low" : id == mediumId ? "medium" : "normal";

    for (auto* knob : editor->knobs)
        knob->setMouseDragSensitivity (pixels);

    settings->setProperty ("knob_sensitivity", juce::String (text));
}

void Menu::setGuiSize (int id)
{
    guiSize = id;

    const char* text = "m";
    float scale = 1.0f;

    // Ids are unique in the table, so at most one row matches: doubleSizeId gives "xxl" and 2.0.
    // An id without a row keeps the "m" and 1.0 set above.
    for (const auto& size : guiSizes)
    {
        if (size.id == id)
        {
            text = size.text;
            scale = size.scale;
        }
    }

    // Process-wide: every open editor of the plug-in in this host changes size together. Where
    // the host cannot size its window, the choice is kept for the next opening instead.
    if (editor->guiScaleMayChange())
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);

    settings->setProperty ("gui_size", juce::String (text));
}

void Menu::savePreset() { PresetExport::launch (*editor); }

} // namespace VTA
