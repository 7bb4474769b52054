// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Menu.h"

#include "editor/AtomicFile.h"

namespace VTA
{

juce::String Menu::defaultSettingsPath()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
        + "/VantrelAudio/settings.json";
}

void Menu::saveSettings()
{
    const juce::File file (settingsFile);
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
    {
        // A plain file where the folder belongs goes first.
        folder.deleteFile();
        folder.createDirectory();
    }

    // rename() cannot replace a folder; an empty one is cleared out of the way first.
    if (file.isDirectory())
        file.deleteFile();

    // A failed write is not reported; the choices stay in force in this editor.
    replaceFileAtomically (file, [this] (juce::OutputStream& stream) {
        settings->writeAsJSON (stream, 0, false, 15); // JUCE's default precision; only texts are written
        return true;
    });
}

void Menu::loadSettings()
{
    const juce::File file (settingsFile);

    if (! file.existsAsFile())
    {
        setKnobMode (linearId);
        setKnobSensitivity (normalId);
        setGuiSize (mediumSizeId);
        return;
    }

    const auto parsed = juce::JSON::parse (file.loadFileAsString());

    const auto mode = parsed.getProperty ("knob_mode", "linear").toString();
    setKnobMode (mode == "circular" ? circularId : linearId);

    const auto sensitivity = parsed.getProperty ("knob_sensitivity", "normal").toString();
    setKnobSensitivity (sensitivity == "low" ? lowId : sensitivity == "medium" ? mediumId : normalId);

    const auto size = parsed.getProperty ("gui_size", "m").toString();
    setGuiSize (size == "xxl"      ? doubleSizeId
                    : size == "xl" ? extraLargeId
                    : size == "l"  ? largeId
                    : size == "m"  ? mediumSizeId
                    : size == "s"  ? smallId
                    : size == "xs" ? extraSmallId
                                   : mediumSizeId);
}

} // namespace VTA
