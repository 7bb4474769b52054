// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Links.h"

#include "editor/LinksLinux.h"
#include "editor/ProductInfo.h"

namespace VTA::Links
{

namespace
{
    // A reserved name until the site's own is settled; the paths are the site's.
    constexpr const char* site = "https://www.vantrel-audio.example";
    constexpr const char* accountPath = "/myaccount/licensemanager";
    constexpr const char* manualDownloadFolder = "/files/content/products/orrin_zv-22/";
}

juce::String homePageAddress()
{
    return site;
}

juce::String accountPageAddress()
{
    return juce::String (site) + accountPath;
}

juce::String manualDownloadAddress()
{
    // The blank in the name stays a blank; browsers encode it themselves.
    return juce::String (site) + manualDownloadFolder + "VantrelAudio_" + ProductInfo::pluginName + "_Manual.pdf";
}

juce::File installedManual (const juce::File& programFilesFolder)
{
    // juce::File() would put the search at the root of the file system.
    if (programFilesFolder.getFullPathName().isEmpty())
        return {};

    return programFilesFolder.getChildFile (ProductInfo::companyName)
        .getChildFile ("Manuals")
        .getChildFile (juce::String (ProductInfo::pluginName) + ".pdf");
}

Platform systemPlatform()
{
    Platform system;

#if JUCE_LINUX || JUCE_BSD
    system.openInBrowser = [] (const juce::URL& url) { openWithDesktop (url.toString (true)); };
    system.openDocument = [] (const juce::File& file) {
        if (file.exists())
            openWithDesktop (file.getFullPathName());
    };
#else
    system.openInBrowser = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    system.openDocument = [] (const juce::File& file) { file.startAsProcess(); };
#endif

    system.programFilesFolder = [] { return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory); };
    return system;
}

Platform& platform()
{
    static Platform current = systemPlatform();
    return current;
}

void openHomePage()
{
    platform().openInBrowser (juce::URL (homePageAddress()));
}

void openAccountPage()
{
    platform().openInBrowser (juce::URL (accountPageAddress()));
}

void openManual()
{
    auto& current = platform();

    // A launch that fails is not reported; there is nothing the user could do about it here.
    if (const auto manual = installedManual (current.programFilesFolder()); manual.exists())
        current.openDocument (manual);
    else
        current.openInBrowser (juce::URL (manualDownloadAddress()));
}

} // namespace VTA::Links
