// SPDX-License-Identifier: GPL-3.0-or-later
// The editor tests need JUCE's message manager and, for the mouse tests, a display
// (the ctest command starts Xvfb when there is none).

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// A bare Xvfb, with no window manager, has never heard of WM_PROTOCOLS, and JUCE 7.0.5 sets
// that property on every window it makes without checking: the X error ends the program.
// Interning the atom first, on a connection held open for the whole run (so the server does
// not reset and forget it), lets windows open as they do under any desktop.
void prepareBareDisplay()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));

    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    // JUCE installs its lenient handler only in a standalone application, and hosts have their
    // own; this program stands in for the host. The test programs share one display, so the
    // window that has the focus can belong to another program and vanish between JUCE asking
    // which window it is and asking for its parent: Xlib's default handler ends the program.
    if (setErrorHandler != nullptr)
        setErrorHandler ([] (void*, void*) { return 0; });

    if (auto* display = openDisplay (nullptr))
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE" })
            internAtom (display, name, 0);
}

} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    prepareBareDisplay();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    return result;
}
