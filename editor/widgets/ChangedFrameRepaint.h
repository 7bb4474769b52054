// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VTA
{

// Lets a widget's own repaint requests reach the screen only when what it would draw has
// changed. A meter asks for a repaint at every new reading, but shows one of a few frames: most
// readings would redraw the same pixels, and send them to the display, for nothing. What the
// widget would draw is summed up by a function of it, compared with what it drew last; repaints
// that come from its parent (a new scale, something moved over it) always paint it.
class ChangedFrameRepaint : public juce::CachedComponentImage
{
public:
    using Look = std::function<juce::int64()>;

    ChangedFrameRepaint (juce::Component& owner, Look look);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    // Forgets what was drawn: the next repaint request goes through (the widget was hidden).
    void forget() { drawn = false; }

private:
    bool changed() const;

    juce::Component& component;
    Look look;
    bool drawn = false;
    juce::int64 drawnLook = 0;
    juce::Rectangle<int> drawnBounds;
};

} // namespace VTA
