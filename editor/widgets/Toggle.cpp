// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/Toggle.h"

#include "editor/widgets/FilmStrip.h"

namespace VTA
{

// Shows one frame of a two-row strip: toggle state and inverted pick the row, setColumn the
// column. Frame sizes measured from the strip place the cell that painting cuts out.
Toggle::Toggle (const juce::String& imageName, juce::Rectangle<int> bounds)
{
    filmStrip = loadProductStrip (imageName);

    const auto frameSize = frameSizeOf (filmStrip, numColumns, 2);
    frameWidth = frameSize.x;
    rowHeight = frameSize.y;

    setBounds (bounds);
}

Toggle::~Toggle() = default;

void Toggle::setNumColumns (int n)
{
    n = juce::jmax (1, n);

    if (n != numColumns)
    {
        numColumns = n;
        // The strip keeps its two rows, so rowHeight still holds.
        frameWidth = frameSizeOf (filmStrip, numColumns, 2).x;
    }
}

void Toggle::setColumn (int c)
{
    if (c != column)
    {
        column = c;
        repaint();
    }
}

// Not inverted, on gives 0 and off 1; inverted, on gives 1 and off 0.
int Toggle::currentRow() const { return getToggleState() != inverted ? 0 : 1; }

void Toggle::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Both clicks of a double click have already toggled the state, so it ends as it began.
    if (onDoubleClick)
        onDoubleClick();

    juce::Button::mouseDown (e);
}

void Toggle::paintButton (juce::Graphics& g, bool, bool)
{
    // With 40 by 20 frames, column 2 and row 1, the cell starts at (80, 20).
    drawn.draw (g,
                *this,
                filmStrip,
                { column * frameWidth, currentRow() * rowHeight, frameWidth, rowHeight },
                getLocalBounds());
}

} // namespace VTA
