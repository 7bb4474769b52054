// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VTA
{

// The area of the source resampled by area averaging as it falls on whole pixels when stretched
// over target, a rectangle in pixels that need not start or end on whole ones: each new pixel is
// the mean of the source pixels it covers, in proportion to how much of each it covers
// (premultiplied, so alpha weighted). Pixels the target only partly covers get that share of
// coverage. The image covers the whole pixels that target touches, from floor (target.getX()),
// floor (target.getY()). Small legends stay legible where a bilinear fill would drop or double
// their strokes. An invalid source or an empty target gives an invalid image.
juce::Image resampleArea (const juce::Image& source, juce::Rectangle<int> area, juce::Rectangle<double> target);

} // namespace VTA
