// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/widgets/PixelExactCells.h"

namespace VTA
{

// A whole artwork picture stretched over the component, drawn 1:1 on the device pixels once it
// has been resampled for the present scale. Opaque while it holds a picture, so that what lies
// behind it (the hidden About panel) is not painted as well.
class ArtworkImage : public juce::ImageComponent
{
public:
    explicit ArtworkImage (const juce::String& name = {});
    ~ArtworkImage() override;

    void setArtwork (const juce::Image& picture);
    void paint (juce::Graphics&) override;

private:
    PixelExactCells drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtworkImage)
};

} // namespace VTA
