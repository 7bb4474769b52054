// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/Meter.h"

#include "editor/widgets/NearlyEqual.h"

#include <cmath>

namespace VTA
{

// Stores a clamped reading, then updates the optional label and requests a repaint.
Meter::Meter (juce::Rectangle<int> bounds) { setBounds (bounds); }

Meter::~Meter() = default;

void Meter::setValue (double newValue)
{
    if (std::isnan (newValue) || nearlyEqual (newValue, value))
        return;

    // Infinities get this far too and end up at 0 or 1, so the label and currentFrame() see only
    // 0..1.
    value = juce::jlimit (0.0, 1.0, newValue);

    if (label != nullptr)
        label->setText (valueToText ? valueToText (value) : juce::String (value), juce::dontSendNotification);

    repaint();
}

} // namespace VTA
