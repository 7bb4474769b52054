// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VTA::Test
{

// Paints a component (and its children) into a fresh transparent image of its size.
juce::Image render (juce::Component&);

// Pixels of the rendered image that differ from the strip's cell, drawn unscaled.
int differencesFromCell (const juce::Image& rendered, const juce::Image& strip, juce::Rectangle<int> cell);

bool isFullyTransparent (const juce::Image&);

// Mean absolute channel difference between the image and the cell scaled to the image's size.
double distanceFromScaledCell (const juce::Image& rendered, const juce::Image& strip, juce::Rectangle<int> cell);

// Counts the component's repaint requests; the component owns it once attached. While attached
// the component paints through it (that is, not at all), so render() such a component elsewhere.
class RepaintProbe : public juce::CachedComponentImage
{
public:
    static RepaintProbe& attachTo (juce::Component&);

    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}
};

// Puts a widget into a window on the display and sends it mouse events through the window's
// peer, as the windowing system would: enter, press, drag and release go the whole way through
// JUCE's mouse handling (click detection, double clicks, button modifiers on release).
class MouseHarness
{
public:
    explicit MouseHarness (juce::Component& widget);
    ~MouseHarness();

    // Points are in the widget's own coordinates.
    void move (juce::Point<int>);
    void press (juce::Point<int>, juce::ModifierKeys::Flags button);
    void drag (juce::Point<int>, juce::ModifierKeys::Flags button);
    void release (juce::Point<int>);
    void click (juce::Point<int>, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);

    // Moves the clock on past the double-click interval.
    void pause();

private:
    void send (juce::Point<int>, juce::ModifierKeys);

    juce::Component& widget;
    juce::Component window;
    juce::Component* previousParent = nullptr;
    juce::int64 time = 0;
};

} // namespace VTA::Test
