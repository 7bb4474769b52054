// SPDX-License-Identifier: GPL-3.0-or-later
// The editor through the built DLL, as a Windows host drives it: the size query, opening it as
// a child of a window of the host's, dispatching the host's messages and closing, while another
// thread processes audio. Under Wine it needs a display (test.sh runs it under xvfb-run).
#include "EditorHostCases.h"
#include "EditorHostSupport.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // MinGW's C++ library defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kq3test;

namespace
{
#if defined(_WIN64)
// Runs the editor tests against real Win32 windows. HostWindow supplies the parent frame, and the
// fixture takes a named mutex and clears the settings folder before the base class sets up the
// host. A test opens the editor into the frame's handle, lets messages run through idleUntil or
// idleFor, then checks the frame's child windows or the pixels that capture copies from them. The
// shared cases build their frames through frameMaker, so they need no Win32 types.
constexpr const char* thisBuild = "windows-x64";
#else
constexpr const char* thisBuild = "windows-x86";
#endif

// A top-level window that plays the host's editor frame.
class HostWindow : public HostFrame
{
public:
    // The size given is the inner area. The window stays null if the class can't be registered or
    // the window can't be created, so tests check it before use.
    explicit HostWindow (int width = editorWidth, int height = editorHeight)
    {
        // A function-local static runs this once per process. Registering the same class name a
        // second time would fail, and every later frame reuses the result.
        static const auto registered = [] {
            WNDCLASSEXW description {};
            description.cbSize = sizeof (description);
            description.lpfnWndProc = windowProcedure;
            description.hInstance = GetModuleHandleW (nullptr);
            description.hbrBackground = (HBRUSH) GetStockObject (WHITE_BRUSH);
            description.lpszClassName = className;
            return RegisterClassExW (&description) != 0;
        }();

        const auto frame = outerFor (width, height);

        if (! registered)
            return;

        // WS_CLIPCHILDREN keeps the frame's own white background from being painted over the
        // editor's child window.
        window = CreateWindowExW (0,
                                  className,
                                  L"kq3 test host",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  40,
                                  40,
                                  frame.right - frame.left,
                                  frame.bottom - frame.top,
                                  nullptr,
                                  nullptr,
                                  GetModuleHandleW (nullptr),
                                  nullptr);
        ShowWindow (window, SW_SHOWNORMAL);
        UpdateWindow (window);
    }

    ~HostWindow() override
    {
        // Destroying the frame also destroys its child windows, so an editor still open in it
        // loses its window here.
        if (window != nullptr)
            DestroyWindow (window);
    }

    void* handle() const override { return window; }

    bool resize (int width, int height) override
    {
        // The caller gives the inner size but SetWindowPos takes the outer one. The two zeros for
        // the position are ignored because of SWP_NOMOVE.
        const auto frame = outerFor (width, height);
        return SetWindowPos (window,
                             nullptr,
                             0,
                             0,
                             frame.right - frame.left,
                             frame.bottom - frame.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
            != 0;
    }

    std::pair<int, int> size() const override { return clientSize (window); }

    std::pair<int, int> editorSize() const override
    {
        // Measures the topmost child, or gives 0 by 0 while the frame has none.
        const auto found = children();
        return found.empty() ? std::make_pair (0, 0) : clientSize (found.front());
    }

    std::vector<HWND> children() const
    {
        std::vector<HWND> found;

        // Walks the direct children from the top of the Z order down; windows nested inside a
        // child are not listed.
        for (auto child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
            found.push_back (child);

        return found;
    }

    static constexpr const wchar_t* className = L"kq3TestHostFrame";
    HWND window = nullptr;

private:
    // Windows keeps a framed window within the screen unless it is told otherwise; a host's
    // editor frame grows with the editor (XXL is wider than the test display).
    static LRESULT CALLBACK windowProcedure (HWND w, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_GETMINMAXINFO)
        {
            auto* limits = reinterpret_cast<MINMAXINFO*> (lParam);
            // Just the largest tracking size is replaced; the other limits keep the values Windows
            // filled in before sending the message.
            limits->ptMaxTrackSize = { 8192, 8192 };
            return 0;
        }

        return DefWindowProcW (w, message, wParam, lParam);
    }

    // The whole window around an inner area of that size.
    static RECT outerFor (int width, int height)
    {
        // The rectangle grows outwards from the origin, so left and top become negative. With
        // borders of 8 pixels, a width of 400 gives -8 to 408, which is why callers subtract to
        // get 416.
        RECT frame { 0, 0, width, height };
        AdjustWindowRect (&frame, WS_OVERLAPPEDWINDOW, FALSE);
        return frame;
    }

    static std::pair<int, int> clientSize (HWND w)
    {
        // Starts zeroed, so a failed GetClientRect reads as 0 by 0.
        RECT area {};
        GetClientRect (w, &area);
        return { area.right - area.left, area.bottom - area.top };
    }
};

// What the window shows, read back through GDI.
Picture capture (HWND window)
{
    Picture picture;
    RECT area {};
    GetClientRect (window, &area);
    picture.width = area.right - area.left;
    picture.height = area.bottom - area.top;

    // An area without pixels can't back a bitmap, so the picture goes back with its size and no
    // pixels.
    if (picture.width <= 0 || picture.height <= 0)
        return picture;

    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = picture.width;
    // A negative height makes the bitmap top-down: the first row in memory is the top one, and
    // pixel (x, y) sits at y * width + x.
    format.bmiHeader.biHeight = -picture.height;
    format.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the whole picture can be copied as one run
    // of width * height values.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    auto* windowContext = GetDC (window);
    auto* memoryContext = CreateCompatibleDC (windowContext);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (windowContext, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* previous = SelectObject (memoryContext, bitmap);
    BitBlt (memoryContext, 0, 0, picture.width, picture.height, windowContext, 0, 0, SRCCOPY);
    // GDI may batch its drawing calls. The flush makes sure the blit has finished before the
    // bitmap's memory is read directly.
    GdiFlush();

    const auto* source = static_cast<const uint32_t*> (bits);
    // Copied out now, because deleting the bitmap also frees the memory behind bits.
    picture.pixels.assign (source, source + (size_t) (picture.width * picture.height));

    // The top byte carries no colour in this format. Clearing it lets pixels be compared as plain
    // RGB: 0xff102030 becomes 0x102030.
    for (auto& value : picture.pixels)
        value &= 0xffffff;

    // The bitmap has to be out of the memory context before it can be deleted.
    SelectObject (memoryContext, previous);
    DeleteObject (bitmap);
    DeleteDC (memoryContext);
    ReleaseDC (window, windowContext);
    return picture;
}

// Every test program of a Wine run shares one prefix, and with it the user's application-data
// folder and its settings file: the editor cases take turns, and leave no settings file behind.
class EditorWin32HostTest : public EditorHostFixture
{
protected:
    void SetUp() override
    {
        // Created unowned, so the wait below is what takes it. Other processes using this name get
        // the same mutex; if one ends while holding it, the wait still returns with ownership.
        turn = CreateMutexW (nullptr, FALSE, L"kq3-editor-settings-file");
        ASSERT_NE (turn, nullptr);
        WaitForSingleObject (turn, INFINITE);
        std::filesystem::remove_all (applicationData() / "VantrelAudio");
        EditorHostFixture::SetUp();
    }

    void TearDown() override
    {
        // The host goes first, while the mutex is still held, so files it writes or keeps open
        // until then don't outlast the removal below.
        host.reset();
        std::error_code ignored;
        // The overload with an error code doesn't throw on a failed removal, so the mutex is still
        // released.
        std::filesystem::remove_all (applicationData() / "VantrelAudio", ignored);
        ReleaseMutex (turn);
        CloseHandle (turn);
    }

    // Empty when APPDATA is not set; the tests that write a settings file stop on that.
    static std::filesystem::path applicationData()
    {
        const auto* folder = _wgetenv (L"APPDATA");
        return folder != nullptr ? std::filesystem::path (folder) : std::filesystem::path();
    }

    static FrameMaker frameMaker()
    {
        return [] (int width, int height) { return std::make_unique<HostWindow> (width, height); };
    }

    HANDLE turn = nullptr;
};

class EditorWin32SizeTest : public EditorWin32HostTest,
                            public ::testing::WithParamInterface<SizeCase>
{};

// GoogleTest ties parameters to a suite, so a suite of its own lets the resize test run on fewer
// sizes than the opening test.
class EditorWin32ResizeTest : public EditorWin32SizeTest
{};
}

INSTANTIATE_TYPED_TEST_SUITE_P (Win32, EditorHostCases, ::testing::Types<EditorWin32HostTest>);

TEST_F (EditorWin32HostTest, OpensAsAChildOfTheHostsWindowAndClosesCleanly)
{
    HostWindow frame;
    ASSERT_NE (frame.window, nullptr);
    ASSERT_TRUE (frame.children().empty());

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1);
    // The result is not checked here: after a timeout, the assertions below say what was missing.
    idleUntil ([&] {
        const auto shown = frame.children();
        return shown.size() == 1 && IsWindowVisible (shown.front());
    });

    const auto children = frame.children();
    ASSERT_EQ (children.size(), 1u) << "the editor's window";
    RECT area {};
    GetClientRect (children.front(), &area);
    EXPECT_EQ (area.right - area.left, editorWidth);
    EXPECT_EQ (area.bottom - area.top, editorHeight);
    EXPECT_TRUE (IsWindowVisible (children.front()));

    host->dispatch (op::editClose);
    EXPECT_TRUE (idleUntil ([&] { return frame.children().empty(); })) << "closing removes the editor's window";
}

TEST_F (EditorWin32HostTest, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    HostWindow frame;
    // Declared after the frame, so it is destroyed before it.
    AudioThread audio (*host);

    for (int round = 0; round < 20; ++round)
    {
        // Reset each round, so a pointer from the round before can't satisfy the check.
        ERect* rect = nullptr;
        host->dispatch (op::editGetRect, 0, 0, &rect);
        ASSERT_NE (rect, nullptr);
        ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1) << "round " << round;
        idleFor (std::chrono::milliseconds (60));
        host->dispatch (op::editClose);
        host->dispatch (op::editIdle);
    }

    // Twenty rounds of 60 ms last at least 1.2 seconds, and the audio thread must pass more than
    // one block a round on average.
    EXPECT_GT (audio.blocks.load(), 20) << "the audio thread ran all along";
    // Up to 20 resize requests, one for each opening, are tolerated; 21 fail.
    EXPECT_FALSE (host->callsWith (hostOp::sizeWindow).size() > 20) << "the editor keeps its size";
    EXPECT_TRUE (frame.children().empty());
}

TEST_P (EditorWin32SizeTest, OpensAtTheSizeInTheSettingsFile)
{
    ASSERT_FALSE (applicationData().empty());
    expectOpensAtTheSizeInTheSettingsFile (*host, GetParam(), applicationData(), frameMaker());
}

INSTANTIATE_TEST_SUITE_P (EditorHost, EditorWin32SizeTest, ::testing::ValuesIn (everySizeBothWays()), nameOf);

TEST_P (EditorWin32ResizeTest, FollowsASizeChosenWhileOpen)
{
    ASSERT_FALSE (applicationData().empty());
    expectFollowsASizeChosenWhileOpen (*host, GetParam(), applicationData(), frameMaker());
}

INSTANTIATE_TEST_SUITE_P (EditorHost, EditorWin32ResizeTest, ::testing::ValuesIn (smallestAndLargestBothWays()),
                          nameOf);

TEST_F (EditorWin32HostTest, ShowsTheEditorInTheHostsWindow)
{
    HostWindow frame;
    AudioThread audio (*host, 0.0f); // silence: the meters show no reduction

    ASSERT_EQ (host->dispatch (op::editOpen, 0, 0, frame.window), 1);
    Picture picture;
    // Each attempt replaces the picture, so the last one taken is what gets checked, even after a
    // timeout. Without exactly one child it is empty.
    idleUntil ([&] {
        const auto shown = frame.children();
        picture = shown.size() == 1 ? capture (shown.front()) : Picture();
        return showsTheEditorAtItsDefaults (picture);
    });

    ASSERT_EQ (frame.children().size(), 1u);
    // The picture is a copy, so the editor can close before it is examined, and a failed assertion
    // below leaves no editor open.
    host->dispatch (op::editClose);

    ASSERT_EQ (picture.width, editorWidth);
    ASSERT_EQ (picture.height, editorHeight);

#if defined(KQ3_ARTEFACT_DIR)
    // Written before the content checks, so a picture that fails them can still be looked at. The
    // build name keeps the 64-bit and 32-bit screenshots apart.
    const auto path = std::filesystem::path (KQ3_ARTEFACT_DIR) / (std::string ("editor-") + thisBuild + ".png");
    EXPECT_TRUE (writePng (picture, path)) << path;
    std::printf ("screenshot: %s\n", path.string().c_str());
#endif

    expectArtworkDrawn (picture);
    expectControlsAtTheirDefaults (picture);
}
