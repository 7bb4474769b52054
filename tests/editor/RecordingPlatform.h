// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/WebLinks.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace VTA::Test
{

// A new empty folder of this process alone (ctest runs the tests side by side).
inline juce::File freshFolder (const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (juce::String (name) + "-" + juce::Uuid().toString(), {}, false);
    folder.createDirectory();
    return folder;
}

// Puts a recorder in place of the links' platform for as long as it lives, with a program-files
// folder of its own: nothing is started and nothing outside the temporary folder is looked at.
// With the system's launches it keeps only the folder of its own, and the launches reach
// whatever opener the path holds.
class RecordingPlatform
{
public:
    enum class Launches
    {
        recorded,
        system
    };

    explicit RecordingPlatform (Launches launches = Launches::recorded)
        : saved (WebLinks::platform()), programFiles (freshFolder ("kq3-program-files"))
    {
        auto& current = WebLinks::platform();

        if (launches == Launches::system)
        {
            current = WebLinks::systemPlatform();
        }
        else
        {
            current.openInBrowser = [this] (const juce::URL& url) {
                browser.push_back (url.toString (true));
                return true;
            };
            current.openDocument = [this] (const juce::File& file) {
                documents.push_back (file);
                return true;
            };
        }

        current.programFilesFolder = [this] { return programFiles; };
    }

    ~RecordingPlatform()
    {
        WebLinks::platform() = saved;
        programFiles.deleteRecursively();
    }

    RecordingPlatform (const RecordingPlatform&) = delete;
    RecordingPlatform& operator= (const RecordingPlatform&) = delete;

    juce::File installManual() const
    {
        const auto manual = programFiles.getChildFile ("Vantrel Audio/Manuals/Tarnix KQ-3.pdf");
        manual.getParentDirectory().createDirectory();
        manual.replaceWithText ("%PDF-1.4");
        return manual;
    }

    const WebLinks::Platform saved;
    juce::File programFiles;
    std::vector<juce::String> browser;
    std::vector<juce::File> documents;
};

} // namespace VTA::Test
