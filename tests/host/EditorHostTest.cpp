// The editor through the built module, as a Linux host drives it: the size query, opening it in
// an X11 window of the host's, idle calls and closing, while another thread processes audio.
#include "ControlThread.h"
#include "EditorHostSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace kq3test;

namespace
{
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
        picture.pixels.resize ((size_t) (picture.width * picture.height));

        const auto rShift = shiftOf (image->red_mask), gShift = shiftOf (image->green_mask), bShift = shiftOf (image->blue_mask);

        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const auto value = XGetPixel (image, x, y);
                const auto r = (unsigned char) ((value & image->red_mask) >> rShift);
                const auto g = (unsigned char) ((value & image->green_mask) >> gShift);
                const auto b = (unsigned char) ((value & image->blue_mask) >> bShift);
                picture.pixels[(size_t) (y * picture.width + x)] = ((uint32_t) r << 16) | ((uint32_t) g << 8) | b;
            }
        }

        XDestroyImage (image);
        return picture;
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

    class EditorHostTest : public EditorHostFixture
    {
    protected:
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

        TemporaryHome home;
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

    expectArtworkDrawn (picture);
}

// Hosts close plug-ins with their window still open (a project closed, a crash path): the
// module must tear the editor down safely while its message thread is painting it.
TEST_F (EditorHostTest, ClosesWithTheEditorStillOpen)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    HostWindow frame (display);

    for (int round = 0; round < 3; ++round)
    {
        if (round > 0)
            host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath());

        host->start (44100.0, 128);

        {
            AudioThread audio (*host);
            ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1) << "round " << round;
            idleFor (std::chrono::milliseconds (300));
        }

        host->stop();
        host->close();
        VstTestHost::idle (std::chrono::milliseconds (300));
    }
}

// The editor opened and closed while audio runs and another thread automates, switches programs
// and restores chunks (the meters and the controls follow all of it).
TEST_F (EditorHostTest, OpensAndClosesWhileAudioRunsAndAnotherThreadControls)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    HostWindow frame (display);
    AudioThread audio (*host);
    ControlThread control ({ host.get() });

    for (int round = 0; round < 5; ++round)
    {
        ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1) << "round " << round;
        idleFor (std::chrono::milliseconds (200));
        host->dispatch (op::editClose);
        host->dispatch (op::editIdle);
    }

    EXPECT_GT (control.rounds.load(), 0);
}
