// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/ChangedFrameRepaint.h"

namespace VTA
{

// Filters a component's repaint requests: paint() records the look and bounds it drew, and later
// requests pass only if changed() finds a difference.
ChangedFrameRepaint::ChangedFrameRepaint (juce::Component& owner, Look lookOfOwner)
    : component (owner), look (std::move (lookOfOwner))
{}

void ChangedFrameRepaint::paint (juce::Graphics& g)
{
    component.paintEntireComponent (g, false);
    drawn = true;
    drawnLook = look();
    drawnBounds = component.getBounds();
}

bool ChangedFrameRepaint::changed() const
{
    // Nothing drawn yet counts as changed, so the first request passes without calling look().
    return ! drawn || look() != drawnLook || component.getBounds() != drawnBounds;
}

bool ChangedFrameRepaint::invalidateAll() { return changed(); }

bool ChangedFrameRepaint::invalidate (const juce::Rectangle<int>&) { return changed(); }

void ChangedFrameRepaint::releaseResources() { forget(); }

} // namespace VTA
