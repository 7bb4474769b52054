// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetTestSupport.h"

#include <cstdlib>

namespace VTA::Test
{

// Gives widget tests their pictures, repaint counts and mouse input. render() paints into a
// cleared image of at least one pixel each way, so what a component leaves unpainted stays
// transparent, and the comparison functions then read such images pixel by pixel. RepaintProbe
// takes the place of a component's cached image to count invalidations. MouseHarness borrows a
// widget for its lifetime, moves it into a window of its own and feeds that window's peer events
// with a clock it advances itself.
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Returns -1 when the sizes differ, so a match is exactly 0 and not "less than one". The cell must
// lie inside the strip: for a cell starting at x = 40, pixel 3 of the image is compared with pixel
// 43 of the strip.
int differencesFromCell (const juce::Image& rendered, const juce::Image& strip, juce::Rectangle<int> cell)
{
    if (rendered.getWidth() != cell.getWidth() || rendered.getHeight() != cell.getHeight())
        return -1;

    const juce::Image::BitmapData got (rendered, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData want (strip, juce::Image::BitmapData::readOnly);
    int differences = 0;

    for (int y = 0; y < cell.getHeight(); ++y)
        for (int x = 0; x < cell.getWidth(); ++x)
            if (got.getPixelColour (x, y) != want.getPixelColour (cell.getX() + x, cell.getY() + y))
                ++differences;

    return differences;
}

bool isFullyTransparent (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getARGB() != 0)
                return false;

    return true;
}

// The result runs from 0 to 255: if one of the four channels is off by 8 in every pixel, it is
// 2.0. The image must not be empty, or the division at the end is zero by zero.
double distanceFromScaledCell (const juce::Image& rendered, const juce::Image& strip, juce::Rectangle<int> cell)
{
    // The reference is cut out of the strip first, so no neighbouring cell can bleed into it.
    juce::Image reference (juce::Image::ARGB, rendered.getWidth(), rendered.getHeight(), true);
    {
        // The inner block ends the drawing before the pixels are read below.
        juce::Graphics g (reference);
        g.drawImage (strip.getClippedImage (cell).createCopy(),
                     0,
                     0,
                     rendered.getWidth(),
                     rendered.getHeight(),
                     0,
                     0,
                     cell.getWidth(),
                     cell.getHeight());
    }

    const juce::Image::BitmapData a (rendered, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
    double total = 0.0;

    for (int y = 0; y < rendered.getHeight(); ++y)
    {
        for (int x = 0; x < rendered.getWidth(); ++x)
        {
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
            total += std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                + std::abs ((int) p.getBlue() - (int) q.getBlue()) + std::abs ((int) p.getAlpha() - (int) q.getAlpha());
        }
    }

    return total / (4.0 * rendered.getWidth() * rendered.getHeight());
}

// The reference is good until the component is destroyed or given another cached image, since
// either deletes the probe.
RepaintProbe& RepaintProbe::attachTo (juce::Component& component)
{
    auto* probe = new RepaintProbe();
    component.setCachedComponentImage (probe);
    component.setVisible (true); // an invisible component never asks to be repainted
    probe->count = 0; // showing it was a repaint of its own
    return *probe;
}

MouseHarness::MouseHarness (juce::Component& w)
    : widget (w), previousParent (w.getParentComponent()), time (juce::Time::currentTimeMillis())
{
    // The margin keeps points up to 40 pixels past the widget's right and bottom edges inside the
    // window, so a drag can leave the widget.
    window.setBounds (120, 90, widget.getRight() + 40, widget.getBottom() + 40);
    // Takes the widget away from its previous parent, which is why that was noted first.
    window.addAndMakeVisible (widget);
    window.setVisible (true);
    // Creates the peer that send() delivers through.
    window.addToDesktop (0);
}

MouseHarness::~MouseHarness()
{
    // Leave the shared mouse source with no button down and away from the widget.
    send ({ -30, -30 }, {});
    // The widget belongs to the caller, so it is taken out before the window goes. The previous
    // parent must still exist here; it gets the widget back as its frontmost child, still visible.
    window.removeChildComponent (&widget);
    window.removeFromDesktop();

    if (previousParent != nullptr)
        previousParent->addChildComponent (widget);
}

void MouseHarness::send (juce::Point<int> p, juce::ModifierKeys mods)
{
    // Each event comes 20 ms after the last, so the presses of two successive clicks are 60 ms
    // apart and count as a double click unless pause() is called between them.
    time += 20;
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    // The peer expects window coordinates: with the widget at (10, 20), the point (5, 5) is sent
    // as (15, 25).
    const auto inWindow = (p + widget.getPosition()).toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            inWindow,
                            mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            time);
}

void MouseHarness::move (juce::Point<int> p) { send (p, {}); }
void MouseHarness::press (juce::Point<int> p, juce::ModifierKeys::Flags button)
{
    send (p, juce::ModifierKeys (button));
}
// The same event as a press; JUCE takes it for a drag because the button is already down, so
// press() has to come first.
void MouseHarness::drag (juce::Point<int> p, juce::ModifierKeys::Flags button)
{
    send (p, juce::ModifierKeys (button));
}
// Likewise the same event as a move: it is the missing button that ends the press.
void MouseHarness::release (juce::Point<int> p) { send (p, {}); }

void MouseHarness::click (juce::Point<int> p, juce::ModifierKeys::Flags button)
{
    move (p);
    press (p, button);
    release (p);
}

void MouseHarness::pause() { time += juce::MouseEvent::getDoubleClickTimeout() + 100; }

} // namespace VTA::Test
