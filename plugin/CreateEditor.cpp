// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's editor factory lives with the editor, so that processor/ never includes it.
#include "editor/KQ3TarnixEditor.h"
#include "processor/KQ3TarnixProcessor.h"

namespace VTA
{

juce::AudioProcessorEditor* KQ3TarnixProcessor::createEditor() { return new KQ3TarnixEditor (*this); }

} // namespace VTA
