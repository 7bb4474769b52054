// SPDX-License-Identifier: GPL-3.0-or-later
// The editor through the built module, as a Linux host drives it: the size query, opening it in
// an X11 window of the host's, idle calls and closing, while another thread processes audio.
#include "ControlThread.h"
#include "EditorHostCases.h"
#include "EditorHostSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The bottom-right corner of the display, which the test programs running in parallel share:
// a test that captures the screen or moves the pointer opens its window there, alone.
class ScreenCorner
{
public:
    ScreenCorner()
    {
        std::string name ("/tmp/kq3-screen-corner");

        for (const char* c = std::getenv ("DISPLAY"); c != nullptr && *c != 0; ++c)
            name += std::isalnum ((unsigned char) *c) ? *c : '_';

        file = ::open ((name + ".lock").c_str(), O_CREAT | O_RDWR, 0666);

        if (file >= 0)
            ::flock (file, LOCK_EX);
    }

    ~ScreenCorner()
    {
        if (file >= 0)
            ::close (file); // and with it the lock
    }

    ScreenCorner (const ScreenCorner&) = delete;
    ScreenCorner& operator= (const ScreenCorner&) = delete;

private:
    int file = -1;
};

// A top-level window that plays the host's editor frame: in the corner (hold a ScreenCorner),
// or at the left, away from the corner even at the largest size.
class HostWindow : public HostFrame
{
public:
    explicit HostWindow (Display* d, int width = editorWidth, int height = editorHeight, bool inTheCorner = false)
        : display (d)
    {
        const auto screen = DefaultScreen (display);
        const auto x = inTheCorner ? std::max (0, DisplayWidth (display, screen) - width - 16) : 16;
        const auto y = inTheCorner ? std::max (0, DisplayHeight (display, screen) - height - 16) : 300;
        window = XCreateSimpleWindow (display,
                                      RootWindow (display, screen),
                                      x,
                                      y,
                                      (unsigned) width,
                                      (unsigned) height,
                                      0,
                                      BlackPixel (display, screen),
                                      WhitePixel (display, screen));
        XStoreName (display, window, "kq3 test host");
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow() override
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    void* handle() const override { return reinterpret_cast<void*> (window); }

    bool resize (int width, int height) override
    {
        XResizeWindow (display, window, (unsigned) width, (unsigned) height);
        XSync (display, False);
        return true;
    }

    std::pair<int, int> size() const override { return sizeOf (window); }

    std::pair<int, int> editorSize() const override
    {
        const auto editor = editorWindow();
        return editor != 0 ? sizeOf (editor) : std::make_pair (0, 0);
    }

    // The editor's window is on screen, and the X server delivers the pointer's events to it.
    bool editorViewable() const
    {
        XSync (display, False);
        XWindowAttributes attributes {};
        const auto editor = editorWindow();
        return editor != 0 && XGetWindowAttributes (display, editor, &attributes) != 0
            && attributes.map_state == IsViewable;
    }

    Display* display;
    Window window = 0;

private:
    Window editorWindow() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && count > 0)
            found = children[0];

        if (children != nullptr)
            XFree (children);

        return found;
    }

    std::pair<int, int> sizeOf (Window w) const
    {
        XSync (display, False);
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, w, &attributes);
        return { attributes.width, attributes.height };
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
    picture.pixels.resize ((size_t) (picture.width * picture.height));

    const auto rShift = shiftOf (image->red_mask), gShift = shiftOf (image->green_mask),
               bShift = shiftOf (image->blue_mask);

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

struct ScreenArea
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The top-level windows on screen, bottom first.
std::vector<std::pair<Window, ScreenArea>> windowsOnScreen (Display* display)
{
    std::vector<std::pair<Window, ScreenArea>> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found.push_back ({ children[i], { attributes.x, attributes.y, attributes.width, attributes.height } });
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

// Whether JUCE made the window in this process: it marks each of its windows with the pid.
// The display is shared with other test programs, whose windows come and go at any time.
bool madeByThisProcess (Display* display, Window window)
{
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);

    if (pidAtom == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool ours = false;

    if (XGetWindowProperty (display,
                            window,
                            pidAtom,
                            0,
                            1,
                            False,
                            XA_CARDINAL,
                            &type,
                            &format,
                            &items,
                            &remaining,
                            &data)
            == Success
        && data != nullptr && format == 32 && items == 1)
        ours = *reinterpret_cast<const unsigned long*> (data) == (unsigned long) getpid();

    if (data != nullptr)
        XFree (data);

    return ours;
}

// The pointer and its left button, moved by the X server's test extension as a user would.
void clickAt (Display* display, int x, int y)
{
    XTestFakeMotionEvent (display, -1, x, y, 0);
    XSync (display, False);
    XTestFakeButtonEvent (display, 1, True, 0);
    XTestFakeButtonEvent (display, 1, False, 0);
    XSync (display, False);
}

void moveTo (Display* display, int x, int y)
{
    XTestFakeMotionEvent (display, -1, x, y, 0);
    XSync (display, False);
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

    std::filesystem::path applicationData() const { return std::filesystem::path (home.folder) / ".config"; }

    FrameMaker frameMaker()
    {
        return [this] (int width, int height) { return std::make_unique<HostWindow> (display, width, height); };
    }

    TemporaryHome home;
    Display* display = nullptr;
};

class EditorSizeTest : public EditorHostTest,
                       public ::testing::WithParamInterface<SizeCase>
{};
}

INSTANTIATE_TYPED_TEST_SUITE_P (X11, EditorHostCases, ::testing::Types<EditorHostTest>);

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

TEST_P (EditorSizeTest, OpensAtTheSizeInTheSettingsFile)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    expectOpensAtTheSizeInTheSettingsFile (*host, GetParam(), applicationData(), frameMaker());
}

INSTANTIATE_TEST_SUITE_P (EditorHost, EditorSizeTest, ::testing::ValuesIn (everySizeBothWays()), nameOf);

class EditorResizeTest : public EditorSizeTest
{};

TEST_P (EditorResizeTest, FollowsASizeChosenWhileOpen)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    expectFollowsASizeChosenWhileOpen (*host, GetParam(), applicationData(), frameMaker());
}

INSTANTIATE_TEST_SUITE_P (EditorHost, EditorResizeTest, ::testing::ValuesIn (smallestAndLargestBothWays()), nameOf);

class EditorMenuSizeTest : public EditorSizeTest
{
protected:
    // The newest of the editor's windows on screen that was not there before.
    std::optional<ScreenArea> newWindowSince (const std::vector<std::pair<Window, ScreenArea>>& before)
    {
        const auto now = windowsOnScreen (display);

        for (auto w = now.rbegin(); w != now.rend(); ++w)
            if (std::find_if (before.begin(), before.end(), [&] (const auto& b) { return b.first == w->first; })
                    == before.end()
                && madeByThisProcess (display, w->first))
                return w->second;

        return std::nullopt;
    }

    // The same once it has the same place and size twice in a row: JUCE may still place a menu
    // window after showing it.
    std::optional<ScreenArea> settledNewWindowSince (const std::vector<std::pair<Window, ScreenArea>>& before)
    {
        std::optional<ScreenArea> last, settled;

        idleUntil ([&] {
            const auto now = newWindowSince (before);

            if (now && last && now->x == last->x && now->y == last->y && now->width == last->width
                && now->height == last->height)
                settled = now;

            last = now;
            return settled.has_value();
        });

        return settled;
    }
};

// JUCE's menus take no click in the first 250 ms after they open; a user's pointer rests a
// moment on the item before the click anyway.
constexpr std::chrono::milliseconds restOnTheItem { 400 };

// The size chosen in the settings menu while the editor is open, the way a user does it: the
// settings button, "GUI Size", then the size.
TEST_P (EditorMenuSizeTest, FollowsASizeChosenInTheMenu)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    int event = 0, error = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
        GTEST_SKIP() << "no XTEST extension";

    const auto& c = GetParam();
    host->canSizeWindow = c.hostSizesWindow;
    const ScreenCorner corner;
    HostWindow frame (display, editorWidth, editorHeight, true);
    host->onSizeWindow = [&frame] (int w, int h) { return frame.resize (w, h); };

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1);
    XRaiseWindow (display, frame.window);
    ASSERT_TRUE (idleUntil ([&] { return frame.editorViewable(); })) << "the editor's window is shown";

    int frameX = 0, frameY = 0;
    Window child = 0;
    XTranslateCoordinates (display, frame.window, DefaultRootWindow (display), 0, 0, &frameX, &frameY, &child);

    // The settings button lies at (994, 120, 23, 27) of the editor; its menu opens at the pointer.
    const auto beforeMenu = windowsOnScreen (display);
    clickAt (display, frameX + 1005, frameY + 133);
    const auto menu = settledNewWindowSince (beforeMenu);
    ASSERT_TRUE (menu.has_value()) << "the settings menu opens";

    // Eight items and two separators (10 pixels each) between borders of 2 pixels.
    const auto row = (menu->height - 4 - 20) / 8;
    const auto menuWindows = windowsOnScreen (display);
    moveTo (display, menu->x + menu->width / 2, menu->y + 2 + 2 * row + row / 2); // "GUI Size"
    const auto sizes = settledNewWindowSince (menuWindows);
    ASSERT_TRUE (sizes.has_value()) << "the GUI Size submenu opens";

    const auto index = c.size.width < editorWidth ? 0 : 5; // "XS (80%)" or "XXL (200%)"
    moveTo (display, sizes->x + sizes->width / 2, sizes->y + 2 + index * row + row / 2);
    idleFor (restOnTheItem);
    clickAt (display, sizes->x + sizes->width / 2, sizes->y + 2 + index * row + row / 2);
    EXPECT_TRUE (idleUntil ([&] { return guiSizeInSettingsFile (applicationData()) == c.size.text; }))
        << "the choice is saved";

    const auto expected =
        c.hostSizesWindow ? std::make_pair (c.size.width, c.size.height) : std::make_pair (editorWidth, editorHeight);

    if (c.hostSizesWindow)
        idleUntil ([&] { return frame.editorSize() == expected && frame.size() == expected; });
    else
        idleFor (lateChangeWindow);

    EXPECT_EQ (frame.editorSize(), expected) << "the editor's window";
    EXPECT_EQ (frame.size(), expected) << "the host's window";
    EXPECT_EQ (reportedEditorSize (*host), expected);

    host->dispatch (op::editClose);
    host->onSizeWindow = nullptr;

    // Out of the way of the other tests' windows on a shared display.
    moveTo (display, 0, DisplayHeight (display, DefaultScreen (display)) - 1);

    // The choice was saved: opened again, the editor has the size chosen.
    EXPECT_EQ (reportedEditorSize (*host), std::make_pair (c.size.width, c.size.height));
}

INSTANTIATE_TEST_SUITE_P (EditorHost, EditorMenuSizeTest, ::testing::ValuesIn (smallestAndLargestBothWays()), nameOf);

TEST_F (EditorHostTest, ShowsTheEditorInTheHostsWindow)
{
    if (! openDisplay())
        GTEST_SKIP() << "no X display";

    const auto* visual = DefaultVisual (display, DefaultScreen (display));

    if (visual->c_class != TrueColor || DefaultDepth (display, DefaultScreen (display)) < 24)
        GTEST_SKIP() << "the screenshot needs a true-colour display of 24 bits";

    const ScreenCorner corner;
    HostWindow frame (display, editorWidth, editorHeight, true);
    AudioThread audio (*host, 0.0f); // silence: the meters show no reduction

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1);
    Picture picture;
    idleUntil ([&] {
        XRaiseWindow (display, frame.window);
        XSync (display, False);
        picture = capture (display, frame.window);
        return showsTheEditorAtItsDefaults (picture);
    });
    host->dispatch (op::editClose);

    ASSERT_EQ (picture.width, editorWidth);
    ASSERT_EQ (picture.height, editorHeight);

    const auto path = std::filesystem::path (KQ3_ARTEFACT_DIR) / "editor.png";
    EXPECT_TRUE (writePng (picture, path)) << path;
    std::printf ("screenshot: %s\n", path.c_str());

    expectArtworkDrawn (picture);
    expectControlsAtTheirDefaults (picture);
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
            ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (frame.window)), 1)
                << "round " << round;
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
