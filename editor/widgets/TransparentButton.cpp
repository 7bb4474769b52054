// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/TransparentButton.h"

namespace VTA
{

// Takes clicks while showing nothing: the empty paint override leaves whatever lies behind it
// visible.
TransparentButton::TransparentButton() : juce::Button ("TransparentButton") {}

TransparentButton::~TransparentButton() = default;

void TransparentButton::paintButton (juce::Graphics&, bool, bool) {}

} // namespace VTA
