// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BaseEditor.h"

namespace VTA
{

class KQ3TarnixProcessor;

// The compressor's editor: the base editor with the product's eleven controls on its artwork.
class KQ3TarnixEditor : public BaseEditor
{
public:
    explicit KQ3TarnixEditor (KQ3TarnixProcessor& processorToUse);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KQ3TarnixEditor)
};

} // namespace VTA
