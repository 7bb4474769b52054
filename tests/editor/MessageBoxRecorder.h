// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace VTA::Test
{

// JUCE's message boxes on this platform are alert windows made by the default look-and-feel;
// while this lives it is the default one and notes what each box was made with.
class MessageBoxRecorder : public juce::LookAndFeel_V4
{
public:
    struct Box
    {
        juce::String title, message;
        juce::MessageBoxIconType icon;
        juce::StringArray buttons;
        // Not owned, and kept for comparing addresses; it must not be followed once that component
        // may be gone.
        juce::Component* associated;
    };

    MessageBoxRecorder() { juce::LookAndFeel::setDefaultLookAndFeel (this); }

    // Open windows are closed first, while the look-and-feel they were made with still exists.
    // Passing null then gives JUCE its own default back.
    ~MessageBoxRecorder() override
    {
        closeAll();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType icon, int numButtons,
                                          juce::Component* associated) override
    {
        // Keeps the first numButtons names, so unused ones don't appear: for a box with one button
        // the list is just "OK".
        juce::StringArray names;

        for (const auto& name : { button1, button2, button3 })
            if (names.size() < numButtons)
                names.add (name);

        // Noted before the base class builds the real window, which tests can then find with
        // open() and close.
        boxes.push_back ({ title, message, icon, names, associated });
        return juce::LookAndFeel_V4::createAlertWindow (title,
                                                        message,
                                                        button1,
                                                        button2,
                                                        button3,
                                                        icon,
                                                        numButtons,
                                                        associated);
    }

    static juce::AlertWindow* open()
    {
        auto& desktop = juce::Desktop::getInstance();

        // Runs from the highest index down, so the frontmost alert window is found first.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                return window;

        return nullptr;
    }

    static void closeAll()
    {
        // Each round dismisses the frontmost window and pumps so that the dismissal takes effect.
        // The limit of 20 rounds keeps a window that stays or comes back from hanging the test
        // run.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            auto* window = open();

            if (window == nullptr)
                return;

            window->exitModalState (0);
            pumpMessages();
        }
    }

    // In order of creation. Closing a window leaves its entry here, so a test that counts boxes in
    // several rounds clears the list itself.
    std::vector<Box> boxes;
};

} // namespace VTA::Test
