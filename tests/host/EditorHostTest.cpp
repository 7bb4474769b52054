// The editor through the built module, as a Linux host drives it: the size query, opening it in
// an X11 window of the host's, idle calls and closing, while another thread processes audio.
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kq3test;

namespace
{
    constexpr int editorWidth = 1040, editorHeight = 148;

    // The editor reads the settings file from HOME; the real user's must stay untouched.
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            char pattern[] = "/tmp/kq3-host-home-XXXXXX";
            folder = mkdtemp (pattern);

            if (const char* old = std::getenv ("HOME"))
                previous = old;

            setenv ("HOME", folder.c_str(), 1);
        }

        ~TemporaryHome()
        {
            if (previous)
                setenv ("HOME", previous->c_str(), 1);

            std::error_code ignored;
            std::filesystem::remove_all (folder, ignored);
        }

        std::string folder;

    private:
        std::optional<std::string> previous;
    };

    // A top-level window that plays the host's editor frame.
    class HostWindow
    {
    public:
        explicit HostWindow (Display* d) : display (d)
        {
            // In the bottom-right corner, away from where the other GUI tests open their windows
            // on a shared display, so that nothing covers it when it is captured.
            const auto screen = DefaultScreen (display);
            const auto x = std::max (0, DisplayWidth (display, screen) - editorWidth - 16);
            const auto y = std::max (0, DisplayHeight (display, screen) - editorHeight - 16);
            window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, editorWidth, editorHeight, 0,
                                          BlackPixel (display, screen), WhitePixel (display, screen));
            XStoreName (display, window, "kq3 test host");
            XMapWindow (display, window);
            XSync (display, False);
        }

        ~HostWindow()
        {
            XDestroyWindow (display, window);
            XSync (display, False);
        }

        Display* display;
        Window window = 0;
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
        std::vector<unsigned char> rgb;

        unsigned long pixel (int x, int y) const
        {
            const auto* p = &rgb[(size_t) (y * width + x) * 3];
            return ((unsigned long) p[0] << 16) | ((unsigned long) p[1] << 8) | p[2];
        }
    };

    int shiftOf (unsigned long mask)
    {
        int shift = 0;

        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        return shift;
    }

    // What the X server shows in the window, the editor's child window included.
    Picture capture (Display* display, Window window)
    {
        Picture picture;
        XImage* image = XGetImage (display, window, 0, 0, editorWidth, editorHeight, AllPlanes, ZPixmap);

        if (image == nullptr)
            return picture;

        picture.width = image->width;
        picture.height = image->height;
        picture.rgb.resize ((size_t) (picture.width * picture.height * 3));

        const auto rShift = shiftOf (image->red_mask), gShift = shiftOf (image->green_mask), bShift = shiftOf (image->blue_mask);

        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const auto value = XGetPixel (image, x, y);
                auto* p = &picture.rgb[(size_t) (y * picture.width + x) * 3];
                p[0] = (unsigned char) ((value & image->red_mask) >> rShift);
                p[1] = (unsigned char) ((value & image->green_mask) >> gShift);
                p[2] = (unsigned char) ((value & image->blue_mask) >> bShift);
            }
        }

        XDestroyImage (image);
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

    bool writePng (const Picture& picture, const std::filesystem::path& path)
    {
        std::string raw;

        for (int y = 0; y < picture.height; ++y)
        {
            raw += '\0';   // no filter
            raw.append (reinterpret_cast<const char*> (&picture.rgb[(size_t) (y * picture.width * 3)]), (size_t) picture.width * 3);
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

        header += std::string ("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, no filter, no interlace

        std::string png ("\x89PNG\r\n\x1a\n", 8);
        appendChunk (png, "IHDR", header);
        appendChunk (png, "IDAT", packed);
        appendChunk (png, "IEND", {});

        std::filesystem::create_directories (path.parent_path());
        std::ofstream out (path, std::ios::binary);
        out << png;
        return out.good();
    }

    std::atomic<int> xErrors { 0 };

    // Like real hosts, ours keeps going on X errors: JUCE installs no handler of its own inside a
    // plug-in, and Xlib's default one ends the process (JUCE asks for a window manager's
    // properties, which Xvfb alone does not have).
    int countXError (Display*, XErrorEvent*)
    {
        ++xErrors;
        return 0;
    }

    class EditorHostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath());
            host->start (44100.0, 128);
        }

        void TearDown() override
        {
            host.reset();

            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool openDisplay()
        {
            // Before any other Xlib call: the plug-in's message thread uses Xlib too.
            static const bool threadsReady = XInitThreads() != 0;
            EXPECT_TRUE (threadsReady);
            XSetErrorHandler (countXError);
            display = XOpenDisplay (nullptr);
            return display != nullptr;
        }

        // A host calls effEditIdle regularly while the editor is open.
        void idleFor (std::chrono::milliseconds duration)
        {
            const auto end = std::chrono::steady_clock::now() + duration;

            while (std::chrono::steady_clock::now() < end)
            {
                host->dispatch (op::editIdle);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        TemporaryHome home;
        std::unique_ptr<VstTestHost> host;
        Display* display = nullptr;
    };
}

TEST_F (EditorHostTest, ReportsTheEditorSize)
{
    ERect* rect = nullptr;
    ASSERT_NE (host->dispatch (op::editGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, editorWidth);
    EXPECT_EQ (rect->bottom - rect->top, editorHeight);
}

TEST_F (EditorHostTest, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    HostWindow frame (display);
    AudioThread audio (*host);

    for (int round = 0; round < 20; ++round)
    {
        ERect* rect = nullptr;
        host->dispatch (op::editGetRect, 0, 0, &rect);
        ASSERT_NE (rect, nullptr);
        ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1) << "round " << round;
        idleFor (std::chrono::milliseconds (60));
        host->dispatch (op::editClose);
        host->dispatch (op::editIdle);
    }

    EXPECT_GT (audio.blocks.load(), 20) << "the audio thread ran all along";
    EXPECT_FALSE (host->callsWith (hostOp::sizeWindow).size() > 20) << "the editor keeps its size";
}

TEST_F (EditorHostTest, ShowsTheEditorInTheHostsWindow)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    const auto* visual = DefaultVisual (display, DefaultScreen (display));

    if (visual->c_class != TrueColor || DefaultDepth (display, DefaultScreen (display)) < 24)
        GTEST_SKIP() << "the screenshot needs a true-colour display of 24 bits";

    HostWindow frame (display);
    AudioThread audio (*host);

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1);
    idleFor (std::chrono::milliseconds (1500));
    XRaiseWindow (display, frame.window);
    XSync (display, False);
    idleFor (std::chrono::milliseconds (200));

    const auto picture = capture (display, frame.window);
    host->dispatch (op::editClose);

    ASSERT_EQ (picture.width, editorWidth);
    ASSERT_EQ (picture.height, editorHeight);

    const auto path = std::filesystem::path (KQ3_ARTEFACT_DIR) / "editor.png";
    EXPECT_TRUE (writePng (picture, path)) << path;
    std::printf ("screenshot: %s\n", path.c_str());

    // The artwork is drawn: many colours above the bottom bar, not the host window's white.
    std::set<unsigned long> colours;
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
