// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace VTA::Links
{

// Our web site; every address below lies on it.
juce::String homePageAddress();
juce::String accountPageAddress();
juce::String manualDownloadAddress();

// Where the installer puts the manual under a program-files folder.
juce::File installedManual (const juce::File& programFilesFolder);

// Everything the links reach outside the plug-in. Every browser and document launch of the
// editor goes through the current one, so tests can record the requests instead.
struct Platform
{
    std::function<void (const juce::URL&)> openInBrowser;
    std::function<void (const juce::File&)> openDocument;
    std::function<juce::File()> programFilesFolder;
};

// The desktop's browser and default applications, and the system's program-files folder.
Platform systemPlatform();

// The one in use; starts as systemPlatform().
Platform& platform();

// The banner click.
void openHomePage();

// "Check for Updates...".
void openAccountPage();

// "Open Manual...": the installed manual with its default application, else its download.
void openManual();

} // namespace VTA::Links
