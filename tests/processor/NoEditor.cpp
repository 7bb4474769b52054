// SPDX-License-Identifier: GPL-3.0-or-later
// The module builds the product's editor; these tests link no editor, so here the product
// processor's factory gives the base's generic one.
#include "processor/KQ3TarnixProcessor.h"

juce::AudioProcessorEditor* VTA::KQ3TarnixProcessor::createEditor() { return BaseProcessor::createEditor(); }
