// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace
{

using namespace VTA::Test;
namespace Links = VTA::Links;

// Checks the addresses behind the links, the choice between an installed manual and its download,
// and the real desktop launch. The first tests compare the address and path functions with fixed
// text. The next ones put a recorder in place of the platform, run a link action and look at which
// list, browser or documents, received the request. The last group uses the system platform
// itself, with a small script found first on PATH that writes its argument to a file for the test
// to read.
const juce::String site = "https://www.vantrel-audio.example";
const juce::String manualName = "VantrelAudio_Tarnix KQ-3_Manual.pdf";

TEST (Links, AddressesLieOnOneSiteOverHttps)
{
    EXPECT_EQ (Links::homePageAddress(), site);
    EXPECT_EQ (Links::accountPageAddress(), site + "/myaccount/licensemanager");
    EXPECT_EQ (Links::manualDownloadAddress(), site + "/files/content/products/orrin_zv-22/" + manualName);

    EXPECT_TRUE (juce::URL (Links::homePageAddress()).getSubPath().isEmpty()) << "the home page has no path";
    // The name contains a blank, so this also shows that it survives being parsed as part of a
    // URL.
    EXPECT_EQ (juce::URL (Links::manualDownloadAddress()).getFileName(), manualName);

    for (const auto& address : { Links::homePageAddress(), Links::accountPageAddress(), Links::manualDownloadAddress() })
    {
        EXPECT_EQ (juce::URL (address).getScheme(), "https") << address;
        EXPECT_EQ (juce::URL (address).getDomain(), "www.vantrel-audio.example") << address;
    }
}

TEST (Links, TheManualIsLookedForUnderTheMakersFolder)
{
    const juce::File programFiles ("/opt/programs");
    EXPECT_EQ (Links::installedManual (programFiles).getFullPathName(), "/opt/programs/Vantrel Audio/Manuals/Tarnix KQ-3.pdf");

    // Not the root of the file system.
    EXPECT_EQ (Links::installedManual (juce::File()), juce::File());
}

TEST (Links, TheSystemPlatformUsesTheGlobalApplicationsFolder)
{
    EXPECT_EQ (Links::systemPlatform().programFilesFolder(),
               juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory));
}

// The action is a plain function pointer, so the Links functions go into the table as they are.
struct BrowserCase
{
    const char* name;
    void (*action)();
    juce::String address;
};

class BrowserLinkTest : public ::testing::TestWithParam<BrowserCase>
{};

TEST_P (BrowserLinkTest, AsksTheBrowserOnceForItsAddress)
{
    // The recorder has to exist before the action runs. The manual case also relies on its
    // programs folder holding no manual, which sends openManual to the download.
    RecordingPlatform recorder;
    GetParam().action();

    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_EQ (recorder.browser.front(), GetParam().address);
    EXPECT_TRUE (recorder.documents.empty());
}

INSTANTIATE_TEST_SUITE_P (Links, BrowserLinkTest,
                          ::testing::Values (BrowserCase { "AccountPage", Links::openAccountPage, site + "/myaccount/licensemanager" },
                                             BrowserCase { "HomePage", Links::openHomePage, site },
                                             BrowserCase { "ManualDownload", Links::openManual, site + "/files/content/products/orrin_zv-22/" + manualName }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (Links, AnInstalledManualIsOpenedAndTheBrowserIsNotStarted)
{
    RecordingPlatform recorder;
    const auto manual = recorder.installManual();

    Links::openManual();

    ASSERT_EQ (recorder.documents.size(), 1u);
    EXPECT_EQ (recorder.documents.front(), manual);
    EXPECT_TRUE (recorder.browser.empty());
}

TEST (Links, WithoutTheManualTheDownloadWithTheBlankInItsNameIsAskedFor)
{
    RecordingPlatform recorder;

    // The maker's folder alone is not the manual.
    recorder.programFiles.getChildFile ("Vantrel Audio/Manuals").createDirectory();
    Links::openManual();

    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_TRUE (recorder.browser.front().endsWith ("/" + manualName)) << recorder.browser.front();
    EXPECT_TRUE (recorder.documents.empty());
}

TEST (Links, AMissingProgramFilesFolderGivesTheDownload)
{
    RecordingPlatform recorder;
    // Set after the recorder is made, so that this replaces the recorder's folder. An empty folder
    // yields an empty manual path, and openManual falls back to the browser.
    Links::platform().programFilesFolder = [] { return juce::File(); };

    Links::openManual();

    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_EQ (recorder.browser.front(), site + "/files/content/products/orrin_zv-22/" + manualName);
}

// The desktop launch itself, with a stand-in for the desktop's opener first on the path: it
// writes down the one argument it got.
class DesktopLaunchTest : public ::testing::Test
{
protected:
    DesktopLaunchTest()
    {
        // The text is copied at once, because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = std::getenv ("PATH"))
            previousPath = old;

        const auto opener = bin.getChildFile ("xdg-open");
        // Each file is written beside the script. The argument goes to a temporary name, the count
        // follows, and the rename comes last, so once "request" exists both files are complete.
        // Changing that order would let the test read half-written answers.
        opener.replaceWithText ("#!/bin/sh\n"
                                "printf '%s' \"$1\" > \"${0%/*}/request.part\"\n"
                                "printf '%s' \"$#\" > \"${0%/*}/count\"\n"
                                "mv \"${0%/*}/request.part\" \"${0%/*}/request\"\n",
                                false, false, "\n");
        ::chmod (opener.getFullPathName().toRawUTF8(), 0755);
        ::setenv ("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }

    ~DesktopLaunchTest() override
    {
        ::setenv ("PATH", previousPath.c_str(), 1);
        // The folder goes only after PATH has stopped pointing to it.
        bin.deleteRecursively();
        work.deleteRecursively();
    }

    // What the opener was asked, once it has run (the launch does not wait for it).
    juce::String request() const
    {
        const auto file = bin.getChildFile ("request");

        // Waits at most 500 times 10 ms, about five seconds. If the opener never ran, the missing
        // file reads as an empty string and the caller's comparison fails.
        for (int i = 0; i < 500 && ! file.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        return file.loadFileAsString();
    }

    // Meaningful only after request() has returned, because the launch runs on its own; a missing
    // file counts as 0.
    int argumentCount() const { return bin.getChildFile ("count").loadFileAsString().getIntValue(); }

    juce::File bin = freshFolder ("kq3-opener");
    juce::File work = freshFolder ("kq3-launch");
    std::string previousPath;
};

TEST_F (DesktopLaunchTest, TheAddressReachesTheOpenerAsOneArgument)
{
    // The blank in the manual's name would split the address in two if it passed through a shell
    // unquoted.
    const auto address = site + "/files/content/products/orrin_zv-22/" + manualName;
    Links::systemPlatform().openInBrowser (juce::URL (address));

    EXPECT_EQ (request(), address);
    EXPECT_EQ (argumentCount(), 1);
}

TEST_F (DesktopLaunchTest, ADocumentIsOpenedNeverRunAndItsNameIsNeverShellCode)
{
    // This file appears only if the document is executed: the document is a script, marked
    // executable, that touches it.
    const auto ran = work.getChildFile ("ran");
    // The name holds a command substitution, backticks, quotes and a semicolon. A shell that
    // interpreted it would create "injected" or "ticks" in its working folder.
    const auto document = work.getChildFile ("odd $(touch injected) `touch ticks` \"q\" ; x.pdf");
    document.replaceWithText ("#!/bin/sh\ntouch \"" + ran.getFullPathName() + "\"\n", false, false, "\n");
    ::chmod (document.getFullPathName().toRawUTF8(), 0755);

    Links::systemPlatform().openDocument (document);

    // Waiting for the request first gives the launch time to happen before the checks that nothing
    // else ran.
    EXPECT_EQ (request(), document.getFullPathName());
    EXPECT_EQ (argumentCount(), 1);
    EXPECT_FALSE (ran.exists()) << "the document was run as a program";
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("ticks").exists());
}

TEST_F (DesktopLaunchTest, AMissingDocumentStartsNothing)
{
    Links::systemPlatform().openDocument (work.getChildFile ("absent.pdf"));
    // There is no event to wait for when nothing should start, so a fixed pause gives a wrong
    // launch time to show itself. The temporary file is checked too, to catch an opener still at
    // work.
    juce::Thread::sleep (200);

    EXPECT_FALSE (bin.getChildFile ("request").exists());
    EXPECT_FALSE (bin.getChildFile ("request.part").exists());
}

} // namespace
