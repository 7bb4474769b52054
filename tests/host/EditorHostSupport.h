// What the editor cases of the Linux and the Windows host share: the fixture, audio running
// alongside the editor, and the screenshot with its checks. The windows and the capture are the
// platform's, and stay in the cases.
#pragma once

#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace kq3test
{

constexpr int editorWidth = 1040, editorHeight = 148;

// Keeps the audio thread busy with blocks for as long as it lives.
class AudioThread
{
public:
    explicit AudioThread (VstTestHost& h) : host (h), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    void run();

    VstTestHost& host;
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
    void idleFor (std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;

        while (std::chrono::steady_clock::now() < end)
        {
            host->dispatch (op::editIdle);
            VstTestHost::idle (std::chrono::milliseconds (10));
        }
    }

    std::unique_ptr<VstTestHost> host;
};

} // namespace kq3test
