// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VTA
{

// The About panel: the About picture with the version line. It lives behind everything and is
// brought to the front on request; a release on the picture sends it back.
class About : public juce::Component
{
public:
    About();
    ~About() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label versionLabel;
    ArtworkImage background;
    juce::String versionText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};

} // namespace VTA
