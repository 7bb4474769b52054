// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPlatform.h"
#include "StandInOpener.h"

#include "editor/AddressEncoding.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <string>

namespace
{

using namespace VTA::Test;
namespace WebLinks = VTA::WebLinks;

// Pins down the web addresses and checks how opening one ends, at three depths. Tests with a
// RecordingPlatform call the public open functions and look at which browser and document requests
// were noted. DesktopLaunchTest goes through systemPlatform() instead and reads back what a real
// script on the path was given. The two tables of EncodingCase test the encoding by itself. The
// path and the handling of SIGCHLD belong to the whole process, so the tests that change them must
// put them back before the next one runs.
const juce::String site = "https://www.vantrel-audio.example";
// Holds a raw blank on purpose: the recorded requests are compared with this form, and %20 is
// expected from the real launch onwards.
const juce::String manualName = "VantrelAudio_Tarnix KQ-3_Manual.pdf";

TEST (WebLinks, AddressesLieOnOneSiteOverHttps)
{
    EXPECT_EQ (WebLinks::homePageAddress(), site);
    EXPECT_EQ (WebLinks::accountPageAddress(), site + "/myaccount/licensemanager");
    EXPECT_EQ (WebLinks::manualDownloadAddress(), site + "/files/content/products/orrin_zv-22/" + manualName);

    EXPECT_TRUE (juce::URL (WebLinks::homePageAddress()).getSubPath().isEmpty()) << "the home page has no path";
    EXPECT_EQ (juce::URL (WebLinks::manualDownloadAddress()).getFileName(), manualName);

    // The host is spelled out here and not taken from site, so changing site together with the
    // addresses still fails until this check is changed too.
    for (const auto& address :
         { WebLinks::homePageAddress(), WebLinks::accountPageAddress(), WebLinks::manualDownloadAddress() })
    {
        EXPECT_EQ (juce::URL (address).getScheme(), "https") << address;
        EXPECT_EQ (juce::URL (address).getDomain(), "www.vantrel-audio.example") << address;
    }
}

TEST (WebLinks, TheManualIsLookedForUnderTheMakersFolder)
{
    const juce::File programFiles ("/opt/programs");
    EXPECT_EQ (WebLinks::installedManual (programFiles).getFullPathName(),
               "/opt/programs/Vantrel Audio/Manuals/Tarnix KQ-3.pdf");

    // Not the root of the file system.
    EXPECT_EQ (WebLinks::installedManual (juce::File()), juce::File());
}

TEST (WebLinks, TheSystemPlatformUsesTheGlobalApplicationsFolder)
{
    EXPECT_EQ (WebLinks::systemPlatform().programFilesFolder(),
               juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory));
}

struct BrowserCase
{
    // Becomes the last part of the test's name, so it must be unique in its table and hold just
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the open functions can be listed in the table without a
    // wrapper.
    void (*action) (juce::Component*);
    juce::String address;
};

class BrowserLinkTest : public ::testing::TestWithParam<BrowserCase>
{};

TEST_P (BrowserLinkTest, AsksTheBrowserOnceForItsAddress)
{
    RecordingPlatform recorder;
    // No component is needed to start from: each action must cope with null.
    GetParam().action (nullptr);

    // ASSERT and not EXPECT, because front() on an empty list is undefined.
    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_EQ (recorder.browser.front(), GetParam().address);
    EXPECT_TRUE (recorder.documents.empty());
}

// The ManualDownload row reaches the browser because its test installs no manual; with one
// installed, the same function opens the document.
INSTANTIATE_TEST_SUITE_P (
    WebLinks, BrowserLinkTest,
    ::testing::Values (BrowserCase { "AccountPage", WebLinks::openAccountPage, site + "/myaccount/licensemanager" },
                       BrowserCase { "HomePage", WebLinks::openHomePage, site },
                       BrowserCase { "ManualDownload",
                                     WebLinks::openManual,
                                     site + "/files/content/products/orrin_zv-22/" + manualName }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (WebLinks, AnInstalledManualIsOpenedAndTheBrowserIsNotStarted)
{
    RecordingPlatform recorder;
    const auto manual = recorder.installManual();

    WebLinks::openManual (nullptr);

    ASSERT_EQ (recorder.documents.size(), 1u);
    EXPECT_EQ (recorder.documents.front(), manual);
    EXPECT_TRUE (recorder.browser.empty());
}

TEST (WebLinks, WithoutTheManualTheDownloadWithTheBlankInItsNameIsAskedFor)
{
    RecordingPlatform recorder;

    // The maker's folder alone is not the manual.
    recorder.programFiles.getChildFile ("Vantrel Audio/Manuals").createDirectory();
    WebLinks::openManual (nullptr);

    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_TRUE (recorder.browser.front().endsWith ("/" + manualName)) << recorder.browser.front();
    EXPECT_TRUE (recorder.documents.empty());
}

TEST (WebLinks, AMissingProgramFilesFolderGivesTheDownload)
{
    RecordingPlatform recorder;
    // Replaced once the recorder is in place and before the call, since openManual has to meet the
    // changed folder. A blank folder gives a blank manual, as installedManual does above, and so
    // the download.
    WebLinks::platform().programFilesFolder = [] { return juce::File(); };

    WebLinks::openManual (nullptr);

    ASSERT_EQ (recorder.browser.size(), 1u);
    EXPECT_EQ (recorder.browser.front(), site + "/files/content/products/orrin_zv-22/" + manualName);
}

// The desktop launch itself, with a stand-in for the desktop's opener first on the path.
class DesktopLaunchTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed; opener then restores the path and deletes its own
    // folder.
    ~DesktopLaunchTest() override { work.deleteRecursively(); }

    // Googletest builds a new fixture for each test, so a request file from one test can't satisfy
    // the next.
    StandInOpener opener;
    juce::File work = freshFolder ("kq3-launch");
};

TEST_F (DesktopLaunchTest, TheAddressReachesTheOpenerEncodedAsOneArgument)
{
    EXPECT_TRUE (WebLinks::systemPlatform().openInBrowser (
        juce::URL (site + "/files/content/products/orrin_zv-22/" + manualName)));

    // request() has to come before argumentCount(): it waits for the file the script moves into
    // place last, by which time the count has been written.
    EXPECT_EQ (opener.request(), site + "/files/content/products/orrin_zv-22/VantrelAudio_Tarnix%20KQ-3_Manual.pdf");
    // The request holds just the first argument, so an address split at its blank would show up
    // here as a count above 1.
    EXPECT_EQ (opener.argumentCount(), 1);
}

TEST_F (DesktopLaunchTest, ADocumentIsOpenedNeverRunAndItsNameIsNeverShellCode)
{
    const auto ran = work.getChildFile ("ran");
    // If a shell expanded this name, the two touch commands would create "injected" and "ticks";
    // the quotes and the semicolon would break a command line that merely wraps the name in
    // quotes.
    const auto document = work.getChildFile ("odd $(touch injected) `touch ticks` \"q\" ; x.pdf");
    // The document is itself an executable script that leaves the file "ran" behind, so running it
    // instead of handing it to the opener can be noticed.
    document.replaceWithText ("#!/bin/sh\ntouch \"" + ran.getFullPathName() + "\"\n", false, false, "\n");
    ::chmod (document.getFullPathName().toRawUTF8(), 0755);

    // The expected address below contains this folder unencoded, so a temporary folder with, say,
    // a blank in it would fail the comparison for the wrong reason.
    ASSERT_TRUE (isPlainPath (work.getFullPathName())) << work.getFullPathName();
    EXPECT_TRUE (WebLinks::systemPlatform().openDocument (document));

    EXPECT_EQ (opener.request(),
               "file://" + work.getFullPathName()
                   + "/odd%20%24%28touch%20injected%29%20%60touch%20ticks%60%20%22q%22%20%3B%20x.pdf");
    EXPECT_EQ (opener.argumentCount(), 1);
    EXPECT_FALSE (ran.exists()) << "the document was run as a program";
    // The names in the touch commands are relative, so they would land in the working directory a
    // child process inherits.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("ticks").exists());
}

TEST_F (DesktopLaunchTest, AMissingDocumentStartsNothing)
{
    EXPECT_FALSE (WebLinks::systemPlatform().openDocument (work.getChildFile ("absent.pdf")));
    // Nothing can be waited for here, so this looks after a short pause, and also counts a script
    // that has started but not finished.
    EXPECT_FALSE (opener.wasAsked());
}

TEST_F (DesktopLaunchTest, AHostThatIgnoresChildrenStillHasItsAddressOpened)
{
    // Such a host's children are reaped by the system, so the script's status is never seen.
    struct sigaction ignore
    {
    }, previous {};
    // The empty braces zero the whole structure, so no flags are set and the handler is the one
    // field left to fill in.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ (::sigaction (SIGCHLD, &ignore, &previous), 0);

    // The result is kept and checked later, so that the previous handling of SIGCHLD is back
    // before the checks and the wait in request().
    const auto handedOver = WebLinks::systemPlatform().openInBrowser (juce::URL (site));
    ::sigaction (SIGCHLD, &previous, nullptr);

    EXPECT_TRUE (handedOver);
    EXPECT_EQ (opener.request(), site);
}

// Not a DesktopLaunchTest, as that fixture would put a working opener on the path.
TEST (DesktopLaunch, WithoutAnOpenerOnThePathNothingIsHandedOver)
{
    const StandInOpener none (StandInOpener::Desktop::withoutOpener);
    const auto document = none.bin.getChildFile ("manual.pdf");
    // The document has to exist; otherwise openDocument could return false for the missing file
    // and not for the missing opener.
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

    EXPECT_FALSE (WebLinks::systemPlatform().openInBrowser (juce::URL (site)));
    EXPECT_FALSE (WebLinks::systemPlatform().openDocument (document));
}

struct EncodingCase
{
    const char* name;
    // UTF-8 bytes: an address in the first table, a file path in the second.
    const char* given;
    // Pure ASCII, which lets it become a juce::String without fromUTF8.
    const char* encoded;
};

class AddressEncodingTest : public ::testing::TestWithParam<EncodingCase>
{};

TEST_P (AddressEncodingTest, EncodesWhatAnAddressMayNotHold)
{
    EXPECT_EQ (WebLinks::encodedAddress (juce::String::fromUTF8 (GetParam().given)), GetParam().encoded);
    EXPECT_EQ (WebLinks::encodedAddress (GetParam().encoded), GetParam().encoded) << "encoding twice changes nothing";
}

// A percent sign stays when two hex digits follow and becomes %25 otherwise. In "100%/%zz%4" none
// of the three qualifies, the last having a single digit, which gives "100%25/%25zz%254". Every
// percent sign there now starts an escape, so a second pass leaves it alone. Characters outside
// ASCII are escaped byte by byte: the two bytes c3 a4 give %C3%A4.
INSTANTIATE_TEST_SUITE_P (
    WebLinks, AddressEncodingTest,
    ::testing::Values (
        EncodingCase { "Blank",
                       "https://a.example/VantrelAudio_Tarnix KQ-3_Manual.pdf",
                       "https://a.example/VantrelAudio_Tarnix%20KQ-3_Manual.pdf" },
        EncodingCase { "WhatAUrlHolds",
                       "https://a.example:8080/p/a-t.h_~?q=1&r=(2)*3+4,5;6!$'@x#[f]",
                       "https://a.example:8080/p/a-t.h_~?q=1&r=(2)*3+4,5;6!$'@x#[f]" },
        EncodingCase { "Escapes", "https://a.example/a%20b%2Fc", "https://a.example/a%20b%2Fc" },
        EncodingCase { "LonePercent", "https://a.example/100%/%zz%4", "https://a.example/100%25/%25zz%254" },
        EncodingCase { "NonAscii", "https://a.example/\xc3\xa4\xe2\x82\xac", "https://a.example/%C3%A4%E2%82%AC" },
        EncodingCase { "OutsideTheAlphabet",
                       "https://a.example/\"<>\\^`{|}",
                       "https://a.example/%22%3C%3E%5C%5E%60%7B%7C%7D" },
        EncodingCase { "Controls", "https://a.example/\t\n\x7f", "https://a.example/%09%0A%7F" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Parameters are tied to the fixture's name, so a second class keeps the file paths away from the
// test for addresses.
class FileAddressTest : public ::testing::TestWithParam<EncodingCase>
{};

TEST_P (FileAddressTest, IsTheEncodedPathUnderTheFileScheme)
{
    EXPECT_EQ (WebLinks::fileAddress (juce::String::fromUTF8 (GetParam().given)), GetParam().encoded);
}

// Here a percent sign is part of a file name and not an escape, so "c%20d" becomes "c%2520d";
// likewise # and ? are encoded, as they would otherwise end the path. A drive letter follows three
// slashes, while a share's server takes the place of the host after two.
INSTANTIATE_TEST_SUITE_P (
    WebLinks, FileAddressTest,
    ::testing::Values (
        EncodingCase { "Manual",
                       "/opt/Vantrel Audio/Manuals/Tarnix KQ-3.pdf",
                       "file:///opt/Vantrel%20Audio/Manuals/Tarnix%20KQ-3.pdf" },
        EncodingCase { "WhatAUrlWouldRead", "/tmp/a#b?c%20d&e;f", "file:///tmp/a%23b%3Fc%2520d%26e%3Bf" },
        EncodingCase { "NonAscii", "/tmp/\xc3\xa4.pdf", "file:///tmp/%C3%A4.pdf" },
        EncodingCase { "WindowsDrive",
                       "C:\\Program Files\\Vantrel Audio\\Manuals\\Tarnix KQ-3.pdf",
                       "file:///C:/Program%20Files/Vantrel%20Audio/Manuals/Tarnix%20KQ-3.pdf" },
        EncodingCase { "WindowsShare", "\\\\server\\share\\Tarnix KQ-3.pdf", "file://server/share/Tarnix%20KQ-3.pdf" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
