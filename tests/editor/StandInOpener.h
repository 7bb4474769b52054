// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordingPlatform.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace VTA::Test
{

// Whether a file's address shows its path as it is: the temporary folders expected addresses
// are built from must hold nothing that is encoded.
inline bool isPlainPath (const juce::String& path)
{
    return path.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/");
}

// For as long as it lives, the path holds one folder with a stand-in for the desktop's opener
// that writes down the arguments it got, then the system folders; or, for a desktop without an
// opener, that folder alone and empty.
class StandInOpener
{
public:
    enum class Desktop
    {
        withOpener,
        withoutOpener
    };

    explicit StandInOpener (Desktop desktop = Desktop::withOpener)
    {
        if (const char* old = std::getenv ("PATH"))
            previousPath = old;

        if (desktop == Desktop::withoutOpener)
        {
            ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
            return;
        }

        const auto opener = bin.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\n"
                                "printf '%s' \"$1\" > \"${0%/*}/request.part\"\n"
                                "printf '%s' \"$#\" > \"${0%/*}/count\"\n"
                                "mv \"${0%/*}/request.part\" \"${0%/*}/request\"\n",
                                false,
                                false,
                                "\n");
        ::chmod (opener.getFullPathName().toRawUTF8(), 0755);
        ::setenv ("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }

    ~StandInOpener()
    {
        ::setenv ("PATH", previousPath.c_str(), 1);
        bin.deleteRecursively();
    }

    StandInOpener (const StandInOpener&) = delete;
    StandInOpener& operator= (const StandInOpener&) = delete;

    // What the opener was asked, once it has run (the launch does not wait for it).
    juce::String request() const
    {
        const auto file = bin.getChildFile ("request");

        // Far longer than a start takes, even on a loaded machine.
        const auto end = juce::Time::getMillisecondCounter() + 30000;

        while (! file.existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);

        return file.loadFileAsString();
    }

    int argumentCount() const { return bin.getChildFile ("count").loadFileAsString().getIntValue(); }

    // Whether the opener has started at all, a while after a launch.
    bool wasAsked() const
    {
        juce::Thread::sleep (200);
        return bin.getChildFile ("request").exists() || bin.getChildFile ("request.part").exists();
    }

    const juce::File bin = freshFolder ("kq3-opener");

private:
    std::string previousPath;
};

} // namespace VTA::Test
