// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VTA::WebLinks
{

// Our web site; every address below lies on it.
juce::String homePageAddress();
juce::String accountPageAddress();
juce::String manualDownloadAddress();

// Where the installer puts the manual under a program-files folder.
juce::File installedManual (const juce::File& programFilesFolder);

// Everything the links reach outside the plug-in. Every browser and document launch of the
// editor goes through the current one, so tests can record the requests instead. A launch
// says whether a program took the request.
struct Platform
{
    std::function<bool (const juce::URL&)> openInBrowser;
    std::function<bool (const juce::File&)> openDocument;
    std::function<juce::File()> programFilesFolder;
};

// The desktop's browser and default applications, and the system's program-files folder.
Platform systemPlatform();

// The one in use; starts as systemPlatform().
Platform& platform();

// Each of these shows the address in a box of the owner's window, for the user to copy, when
// no program took it.

// The banner click.
void openHomePage (juce::Component* owner);

// "Check for Updates...".
void openAccountPage (juce::Component* owner);

// "Open Manual...": the installed manual with its default application, else its download.
void openManual (juce::Component* owner);

// The box with the address in a field that can be selected and copied from; returns at once.
void showAddress (juce::Component* owner, const juce::String& address);

// The box's texts.
inline constexpr const char* addressBoxMessage =
    "No program to open this address was found. Copy it from here into your browser:";
inline constexpr const char* addressFieldId = "address";

} // namespace VTA::WebLinks
