// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/KQ3TarnixEditor.h"
#include "processor/KQ3TarnixProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace juce
{
// JUCE's own Linux event loop step (the plug-in client drives it the same way).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace VTA::Test
{

// Delivers the messages that are waiting (asynchronous callbacks, menu completions).
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {}
}

// How long a test waits for something that comes later (a timer, another process): far longer
// than it takes, even on a loaded machine, so that only a fault runs out of it.
constexpr juce::uint32 patienceMs = 30000;

// Delivers messages until the condition holds, or at most for patienceMs; whether it held.
inline bool pumpMessagesUntil (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + patienceMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages();
        juce::Thread::sleep (10);
    }

    return true;
}

// Points HOME at a fresh folder for as long as it lives, so that the settings file the editor
// reads and writes is never the real user's (JUCE's application-data folder is ~/.config).
class TemporaryHome
{
public:
    TemporaryHome() : folder (makeUniqueFolder())
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");

        if (folder != juce::File())
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }
    }

    juce::File configFolder() const { return folder.getChildFile (".config"); }
    juce::File makerFolder() const { return configFolder().getChildFile ("VantrelAudio"); }
    juce::File settingsFile() const { return makerFolder().getChildFile ("settings.json"); }

    void writeSettings (const juce::String& text) const
    {
        makerFolder().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    const juce::File folder;

private:
    // mkdtemp, because tests run in parallel processes: a name merely unused a moment ago may
    // be taken by another test by the time it is created.
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("kq3-editor-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        const auto* made = ::mkdtemp (pattern.data());
        EXPECT_NE (made, nullptr);
        return juce::File (made != nullptr ? juce::String (made) : juce::String());
    }

    std::optional<std::string> previous;
};

// A fresh home, a product processor and, on request, its editor. The GUI scale is process-wide,
// so every test starts and ends at 1.0.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

    ~EditorTest() override
    {
        editor.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    KQ3TarnixEditor& openEditor()
    {
        editor = std::make_unique<KQ3TarnixEditor> (*processor);
        return *editor;
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->apvts.getParameter (id); }

    // Prepares the processor and runs one silent block, as a host does before anything else.
    void processOneBlock()
    {
        juce::AudioBuffer<float> buffer (4, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->prepareToPlay (44100.0, 64);
        processor->processBlock (buffer, midi);
    }

    TemporaryHome home;
    std::unique_ptr<KQ3TarnixProcessor> processor = std::make_unique<KQ3TarnixProcessor>();
    std::unique_ptr<KQ3TarnixEditor> editor;
};

} // namespace VTA::Test
