// What the editor cases of the Linux and the Windows host share: the fixture, audio running
// alongside the editor, and the screenshot with its checks. The windows and the capture are the
// platform's, and stay in the cases.
#pragma once

#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kq3test
{

constexpr int editorWidth = 1040, editorHeight = 148;

// The six GUI sizes of the settings file and the window each gives: 1040 x 148 scaled, rounded.
struct GuiSize
{
    const char* text;
    int width, height;
};

constexpr GuiSize guiSizes[] = {
    { "xs", 832, 118 }, { "s", 936, 133 }, { "m", 1040, 148 },
    { "l", 1144, 163 }, { "xl", 1560, 222 }, { "xxl", 2080, 296 },
};

// The settings file under an application-data folder, as the editor writes it.
void writeGuiSize (const std::filesystem::path& applicationData, const std::string& size);

// A host must get its dispatcher calls back: a call that does not return in time ends the test
// program with a message, rather than leaving it to hang.
class HangWatch
{
public:
    HangWatch (std::chrono::seconds limit, std::string what);
    ~HangWatch();

private:
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};

// Keeps the audio thread busy with blocks for as long as it lives.
class AudioThread
{
public:
    explicit AudioThread (VstTestHost& h, float level = 0.25f) : host (h), amplitude (level), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    void run();

    VstTestHost& host;
    float amplitude;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top down

    uint32_t pixel (int x, int y) const { return pixels[(size_t) (y * width + x)]; }
};

// A screenshot for people to look at.
bool writePng (const Picture& picture, const std::filesystem::path& path);

// The editor's artwork as the screenshot must show it.
void expectArtworkDrawn (const Picture& picture);

// Each control where the layout puts it, in its state after opening with the defaults: every
// knob and toggle shows the film-strip frame of its default value, the meters no reduction.
void expectControlsAtTheirDefaults (const Picture& picture);

// The size of the editor's rectangle as effEditGetRect reports it.
std::pair<int, int> reportedEditorSize (VstTestHost& host);

// The built module, started as hosts start it before they open the editor.
class EditorHostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath());
        host->start (44100.0, 128);
    }

    // Hosts dispatch their window messages and send effEditIdle while the editor is open.
    void idleFor (std::chrono::milliseconds duration) { idleFor (*host, duration); }

    static void idleFor (VstTestHost& h, std::chrono::milliseconds duration)
    {
        const HangWatch watch (std::chrono::seconds (30), "effEditIdle");
        const auto end = std::chrono::steady_clock::now() + duration;

        while (std::chrono::steady_clock::now() < end)
        {
            h.dispatch (op::editIdle);
            VstTestHost::idle (std::chrono::milliseconds (10));
        }
    }

    std::unique_ptr<VstTestHost> host;
};

} // namespace kq3test
