// The editor through the built DLL, as a Windows host drives it: the size query, opening it as
// a child of a window of the host's, dispatching the host's messages and closing, while another
// thread processes audio. Under Wine it needs a display (test.sh runs it under xvfb-run).
#include "VstTestHost.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kq3test;

namespace
{
    constexpr int editorWidth = 1040, editorHeight = 148;

   #if defined (_WIN64)
    constexpr const char* thisBuild = "windows-x64";
   #else
    constexpr const char* thisBuild = "windows-x86";
   #endif

    // A top-level window that plays the host's editor frame.
    class HostWindow
    {
    public:
        HostWindow()
        {
            static const auto registered = []
            {
                WNDCLASSEXW description {};
                description.cbSize = sizeof (description);
                description.lpfnWndProc = DefWindowProcW;
                description.hInstance = GetModuleHandleW (nullptr);
                description.hbrBackground = (HBRUSH) GetStockObject (WHITE_BRUSH);
                description.lpszClassName = className;
                return RegisterClassExW (&description) != 0;
            }();

            RECT frame { 0, 0, editorWidth, editorHeight };
            AdjustWindowRect (&frame, WS_OVERLAPPEDWINDOW, FALSE);
            if (! registered)
                return;

            window = CreateWindowExW (0, className, L"kq3 test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      40, 40, frame.right - frame.left, frame.bottom - frame.top,
                                      nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
            ShowWindow (window, SW_SHOWNORMAL);
            UpdateWindow (window);
        }

        ~HostWindow()
        {
            if (window != nullptr)
                DestroyWindow (window);
        }

        std::vector<HWND> children() const
        {
            std::vector<HWND> found;

            for (auto child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
                found.push_back (child);

            return found;
        }

        static constexpr const wchar_t* className = L"kq3TestHostFrame";
        HWND window = nullptr;
    };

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
        void run()
        {
            std::vector<std::vector<float>> inputs (4, std::vector<float> (128));
            std::vector<std::vector<float>> outputs (2, std::vector<float> (128));

            for (int i = 0; running; ++i)
            {
                for (auto& channel : inputs)
                    for (size_t s = 0; s < channel.size(); ++s)
                        channel[s] = 0.5f * (float) ((s + (size_t) i) % 64) / 64.0f - 0.25f;

                host.processFloat (inputs, outputs);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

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

    // What the window shows, read back through GDI.
    Picture capture (HWND window)
    {
        Picture picture;
        RECT area {};
        GetClientRect (window, &area);
        picture.width = area.right - area.left;
        picture.height = area.bottom - area.top;

        if (picture.width <= 0 || picture.height <= 0)
            return picture;

        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof (format.bmiHeader);
        format.bmiHeader.biWidth = picture.width;
        format.bmiHeader.biHeight = -picture.height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;

        auto* windowContext = GetDC (window);
        auto* memoryContext = CreateCompatibleDC (windowContext);
        void* bits = nullptr;
        auto* bitmap = CreateDIBSection (windowContext, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* previous = SelectObject (memoryContext, bitmap);
        BitBlt (memoryContext, 0, 0, picture.width, picture.height, windowContext, 0, 0, SRCCOPY);
        GdiFlush();

        const auto* source = static_cast<const uint32_t*> (bits);
        picture.pixels.assign (source, source + (size_t) (picture.width * picture.height));

        for (auto& value : picture.pixels)
            value &= 0xffffff;

        SelectObject (memoryContext, previous);
        DeleteObject (bitmap);
        DeleteDC (memoryContext);
        ReleaseDC (window, windowContext);
        return picture;
    }

    void appendChunk (std::string& png, const char* type, const std::string& data)
    {
        const auto length = (uint32_t) data.size();

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((length >> shift) & 0xff);

        const std::string typed = std::string (type, 4) + data;
        png += typed;
        const auto crc = (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (typed.data()), (uInt) typed.size());

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((crc >> shift) & 0xff);
    }

    // A screenshot for people to look at.
    bool writePng (const Picture& picture, const std::filesystem::path& path)
    {
        std::string raw;

        for (int y = 0; y < picture.height; ++y)
        {
            raw += '\0'; // no filter

            for (int x = 0; x < picture.width; ++x)
                for (int shift : { 16, 8, 0 })
                    raw += (char) ((picture.pixel (x, y) >> shift) & 0xff);
        }

        std::string packed (compressBound ((uLong) raw.size()), '\0');
        auto packedSize = (uLongf) packed.size();

        if (compress2 (reinterpret_cast<Bytef*> (packed.data()), &packedSize, reinterpret_cast<const Bytef*> (raw.data()),
                       (uLong) raw.size(), Z_BEST_COMPRESSION) != Z_OK)
            return false;

        packed.resize (packedSize);
        std::string header;

        for (const auto value : { (uint32_t) picture.width, (uint32_t) picture.height })
            for (int shift = 24; shift >= 0; shift -= 8)
                header += (char) ((value >> shift) & 0xff);

        header += std::string ("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace

        std::string png ("\x89PNG\r\n\x1a\n", 8);
        appendChunk (png, "IHDR", header);
        appendChunk (png, "IDAT", packed);
        appendChunk (png, "IEND", {});

        std::filesystem::create_directories (path.parent_path());
        std::ofstream out (path, std::ios::binary);
        out << png;
        return out.good();
    }

    class EditorWin32HostTest : public ::testing::Test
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
}

TEST_F (EditorWin32HostTest, ReportsTheEditorSize)
{
    ERect* rect = nullptr;
    ASSERT_NE (host->dispatch (op::editGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, editorWidth);
    EXPECT_EQ (rect->bottom - rect->top, editorHeight);
}

TEST_F (EditorWin32HostTest, OpensAsAChildOfTheHostsWindowAndClosesCleanly)
{
    HostWindow frame;
    ASSERT_NE (frame.window, nullptr);
    ASSERT_TRUE (frame.children().empty());

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1);
    idleFor (std::chrono::milliseconds (200));

    const auto children = frame.children();
    ASSERT_EQ (children.size(), 1u) << "the editor's window";
    RECT area {};
    GetClientRect (children.front(), &area);
    EXPECT_EQ (area.right - area.left, editorWidth);
    EXPECT_EQ (area.bottom - area.top, editorHeight);
    EXPECT_TRUE (IsWindowVisible (children.front()));

    host->dispatch (op::editClose);
    idleFor (std::chrono::milliseconds (50));
    EXPECT_TRUE (frame.children().empty()) << "closing removes the editor's window";
}

TEST_F (EditorWin32HostTest, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    HostWindow frame;
    AudioThread audio (*host);

    for (int round = 0; round < 20; ++round)
    {
        ERect* rect = nullptr;
        host->dispatch (op::editGetRect, 0, 0, &rect);
        ASSERT_NE (rect, nullptr);
        ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1) << "round " << round;
        idleFor (std::chrono::milliseconds (60));
        host->dispatch (op::editClose);
        host->dispatch (op::editIdle);
    }

    EXPECT_GT (audio.blocks.load(), 20) << "the audio thread ran all along";
    EXPECT_FALSE (host->callsWith (hostOp::sizeWindow).size() > 20) << "the editor keeps its size";
    EXPECT_TRUE (frame.children().empty());
}

TEST_F (EditorWin32HostTest, ShowsTheEditorInTheHostsWindow)
{
    HostWindow frame;
    AudioThread audio (*host);

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1);
    idleFor (std::chrono::milliseconds (1500));

    const auto children = frame.children();
    ASSERT_EQ (children.size(), 1u);
    const auto picture = capture (children.front());
    host->dispatch (op::editClose);

    ASSERT_EQ (picture.width, editorWidth);
    ASSERT_EQ (picture.height, editorHeight);

   #if defined (KQ3_ARTEFACT_DIR)
    const auto path = std::filesystem::path (KQ3_ARTEFACT_DIR) / (std::string ("editor-") + thisBuild + ".png");
    EXPECT_TRUE (writePng (picture, path)) << path;
    std::printf ("screenshot: %s\n", path.string().c_str());
   #endif

    // The artwork is drawn: many colours above the bottom bar, not the host window's white.
    std::set<uint32_t> colours;
    int white = 0;

    for (int y = 0; y < editorHeight - 29; ++y)
        for (int x = 0; x < editorWidth; ++x)
        {
            colours.insert (picture.pixel (x, y));
            white += picture.pixel (x, y) == 0xffffff ? 1 : 0;
        }

    EXPECT_GT (colours.size(), 200u);
    EXPECT_LT (white, editorWidth * 10);

    // The bottom bar is black around its buttons.
    EXPECT_EQ (picture.pixel (300, editorHeight - 3), 0u);
    EXPECT_EQ (picture.pixel (editorWidth - 5, editorHeight - 15), 0u);
}
