// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
    { "xs", 832, 118 }, { "s", 936, 133 },   { "m", 1040, 148 },
    { "l", 1144, 163 }, { "xl", 1560, 222 }, { "xxl", 2080, 296 },
};

// A GUI size in a host that answers canDo "sizeWindow" with yes, or with no.
struct SizeCase
{
    GuiSize size;
    bool hostSizesWindow;
};

void PrintTo (const SizeCase&, std::ostream*);
std::string nameOf (const ::testing::TestParamInfo<SizeCase>&);
std::vector<SizeCase> everySizeBothWays();
std::vector<SizeCase> smallestAndLargestBothWays();

// The settings file under an application-data folder, as the editor writes it.
void writeGuiSize (const std::filesystem::path& applicationData, const std::string& size);

// The GUI size the settings file holds ("" without one).
std::string guiSizeInSettingsFile (const std::filesystem::path& applicationData);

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
    explicit AudioThread (VstTestHost& h, float level = 0.25f) : host (h), amplitude (level), thread ([this] { run(); })
    {}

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

// Whether both of the above hold, for waiting until the editor has been drawn.
bool showsTheEditorAtItsDefaults (const Picture& picture);

// The size of the editor's rectangle as effEditGetRect reports it.
std::pair<int, int> reportedEditorSize (VstTestHost& host);

// Hosts dispatch their window messages and send effEditIdle while the editor is open.
void idleEditor (VstTestHost& host, std::chrono::milliseconds duration);

// The same until the condition holds, or at most for the limit; whether it held.
bool idleEditorUntil (VstTestHost& host, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = patience);

// A change the editor must not make shows within this time, if it comes.
constexpr std::chrono::milliseconds lateChangeWindow { 600 };

// The host's window for the editor, on the platform's windowing system.
class HostFrame
{
public:
    virtual ~HostFrame() = default;

    virtual void* handle() const = 0; // what effEditOpen gets
    virtual bool resize (int width, int height) = 0; // what the host does on audioMasterSizeWindow
    virtual std::pair<int, int> size() const = 0; // its inner area
    virtual std::pair<int, int> editorSize() const = 0; // the editor's own window inside it
};

using FrameMaker = std::function<std::unique_ptr<HostFrame> (int width, int height)>;

// The size in the settings file is the size the editor opens at, in either kind of host: the
// host learns it from effEditGetRect and sizes its window so; the editor's window fills it.
void expectOpensAtTheSizeInTheSettingsFile (VstTestHost& host, const SizeCase& c,
                                            const std::filesystem::path& applicationData, const FrameMaker& makeFrame);

// A GUI size chosen while the editor is open (here by a second instance of the plug-in in the same
// host, whose editor reads the new size from the settings file; the scale is process-wide). A host
// that sizes its window gets the new size at once; in one that cannot, the editor keeps its size
// and opens at the new one next time. Neither hangs, and the editor never cuts itself off.
void expectFollowsASizeChosenWhileOpen (VstTestHost& host, const SizeCase& c,
                                        const std::filesystem::path& applicationData, const FrameMaker& makeFrame);

// The built module, started as hosts start it before they open the editor.
class EditorHostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath());
        host->start (44100.0, 128);
    }

    void idleFor (std::chrono::milliseconds duration) { idleEditor (*host, duration); }
    bool idleUntil (const std::function<bool()>& condition) { return idleEditorUntil (*host, condition); }

    std::unique_ptr<VstTestHost> host;
};

} // namespace kq3test
