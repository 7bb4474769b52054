// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/WebLinks.h"

#include "editor/AddressEncoding.h"
#include "editor/WebLinksLinux.h"
#include "editor/ProductInfo.h"

namespace VTA::WebLinks
{

namespace
{
    // A reserved name until the site's own is settled; the paths are the site's.
    constexpr const char* site = "https://www.vantrel-audio.example";
    constexpr const char* accountPath = "/myaccount/licensemanager";
    constexpr const char* manualDownloadFolder = "/files/content/products/orrin_zv-22/";
}

juce::String homePageAddress() { return site; }

juce::String accountPageAddress() { return juce::String (site) + accountPath; }

juce::String manualDownloadAddress()
{
    // The blank in the name stays here; it is encoded where the address leaves the plug-in.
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

    // Openers take what they are given as it is: a blank would end the address for some.
#if JUCE_LINUX || JUCE_BSD
    system.openInBrowser = [] (const juce::URL& url) { return openWithDesktop (encodedAddress (url.toString (true))); };
    system.openDocument = [] (const juce::File& file) {
        return file.exists() && openWithDesktop (fileAddress (file.getFullPathName()));
    };
#else
    system.openInBrowser = [] (const juce::URL& url) {
        return juce::Process::openDocument (encodedAddress (url.toString (true)), {});
    };
    system.openDocument = [] (const juce::File& file) {
        return juce::Process::openDocument (fileAddress (file.getFullPathName()), {});
    };
#endif

    system.programFilesFolder = [] { return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory); };
    return system;
}

Platform& platform()
{
    static Platform current = systemPlatform();
    return current;
}

namespace
{
    void openInBrowser (juce::Component* owner, const juce::String& address)
    {
        const juce::URL url (address);

        if (! platform().openInBrowser (url))
            showAddress (owner, encodedAddress (url.toString (true)));
    }
}

void openHomePage (juce::Component* owner) { openInBrowser (owner, homePageAddress()); }

void openAccountPage (juce::Component* owner) { openInBrowser (owner, accountPageAddress()); }

void openManual (juce::Component* owner)
{
    auto& current = platform();

    if (const auto manual = installedManual (current.programFilesFolder()); ! manual.exists())
        openInBrowser (owner, manualDownloadAddress());
    else if (! current.openDocument (manual))
        showAddress (owner, fileAddress (manual.getFullPathName()));
}

void showAddress (juce::Component* owner, const juce::String& address)
{
    // Made as JUCE makes its message boxes here, with a field added: a box's text cannot be copied.
    auto& look = owner != nullptr ? owner->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> box (look.createAlertWindow (ProductInfo::pluginName,
                                                                    addressBoxMessage,
                                                                    "OK",
                                                                    {},
                                                                    {},
                                                                    juce::MessageBoxIconType::WarningIcon,
                                                                    1,
                                                                    owner));

    // A field of the box's own would be as wide as the message; this one is as wide as the
    // address, so that all of it shows (the box grows with it, up to its limit on the screen).
    auto field = std::make_unique<juce::TextEditor>();
    field->setComponentID (addressFieldId);
    field->setFont (look.getAlertWindowMessageFont());
    field->setText (address, false);
    field->setReadOnly (true);
    field->setSelectAllWhenFocused (true);
    field->setCaretPosition (0);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        owner != nullptr ? displays.getDisplayForRect (owner->getScreenBounds()) : displays.getPrimaryDisplay();
    const auto screenWidth = display != nullptr ? display->userArea.getWidth() : 1024;
    constexpr int textMargin = 16;
    const auto textWidth = juce::roundToInt (field->getFont().getStringWidthFloat (address)) + textMargin;

    // The box takes a field's width / 0.8 and keeps within 0.7 of the screen.
    field->setSize (juce::jmin (textWidth, screenWidth * 56 / 100), 22);
    box->addCustomComponent (field.get());

    // The box does not own what it is given; what it calls when it closes goes after it.
    box->enterModalState (
        true,
        juce::ModalCallbackFunction::create ([kept = std::shared_ptr<juce::TextEditor> (std::move (field))] (int) {}),
        true);
    box.release(); // deleted when dismissed
}

} // namespace VTA::WebLinks
