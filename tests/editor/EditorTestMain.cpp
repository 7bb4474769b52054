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
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

    if (openDisplay == nullptr || internAtom == nullptr)
        return;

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
