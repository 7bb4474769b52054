// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace VTA
{

// A rectangle of the layout as the components take it.
inline juce::Rectangle<int> boundsOf (const EditorLayout::Box& box) { return { box.x, box.y, box.width, box.height }; }

} // namespace VTA
