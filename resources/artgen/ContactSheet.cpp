// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactSheet.h"

namespace VTA::Art
{

namespace
{
    constexpr int sheetWidth = 2140;
    constexpr int margin = 30;
    constexpr int gap = 6;
    constexpr int titleHeight = 34;
    constexpr int indexHeight = 16;

    // The grid one strip takes up in the sheet, with cell sizes in sheet pixels after scaling. It
    // is independent of the strip's own rows and columns.
    struct Placement
    {
        int cellWidth, cellHeight, perLine, lines;
    };

    Placement place (const ContactSheet::Strip& s)
    {
        // The cell size is a whole number of image pixels before scaling, and the cast drops any
        // fraction: 300 pixels in 2 columns at scale 0.5 give 75.
        const auto cw = (int) ((float) (s.image.getWidth() / s.columns) * s.scale);
        const auto ch = (int) ((float) (s.image.getHeight() / s.rows) * s.scale);
        const auto cells = s.rows * s.columns;
        // The last cell in a line needs no gap after it, hence the extra gap in the dividend.
        // Cells 100 wide give 2086 / 106 = 19 per line. The lower limit of 1 keeps a very wide
        // cell from causing a division by zero below.
        const auto perLine = juce::jlimit (1, cells, (sheetWidth - 2 * margin + gap) / (cw + gap));
        // Rounds up, so a partly filled last line counts: 50 cells at 19 per line take 3 lines.
        return { cw, ch, perLine, (cells + perLine - 1) / perLine };
    }
} // namespace

juce::Image ContactSheet::render() const
{
    // The image needs its height up front, so this pass adds up the same steps by which y advances
    // below. Change both together.
    int height = margin;

    for (const auto& s : strips)
    {
        const auto p = place (s);
        height += titleHeight + p.lines * (p.cellHeight + indexHeight + gap) + margin;
    }

    juce::Image sheet (juce::Image::ARGB, sheetWidth, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff5a5d63));

    int y = margin;

    for (const auto& s : strips)
    {
        const auto p = place (s);
        const auto fw = s.image.getWidth() / s.columns;
        const auto fh = s.image.getHeight() / s.rows;

        g.setColour (juce::Colours::white);
        g.setFont (22.0f);
        g.drawText (s.name + "  (" + juce::String (s.image.getWidth()) + " x " + juce::String (s.image.getHeight())
                        + ", " + juce::String (s.rows) + " x " + juce::String (s.columns) + " cells of "
                        + juce::String (fw) + " x " + juce::String (fh) + ")",
                    margin,
                    y,
                    sheetWidth - 2 * margin,
                    titleHeight - 6,
                    juce::Justification::bottomLeft,
                    false);
        y += titleHeight;

        // Cells run row by row, columns first within a row, as the widgets index them.
        for (int i = 0; i < s.rows * s.columns; ++i)
        {
            const auto row = i / s.columns, column = i % s.columns;
            const auto x = margin + (i % p.perLine) * (p.cellWidth + gap);
            const auto top = y + (i / p.perLine) * (p.cellHeight + indexHeight + gap);

            // The dark backing shows the cell's full extent where the frame is transparent.
            g.setColour (juce::Colour (0xff2a2b2f));
            g.fillRect (x, top, p.cellWidth, p.cellHeight);
            g.drawImage (s.image, x, top, p.cellWidth, p.cellHeight, column * fw, row * fh, fw, fh);

            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.setFont (12.0f);
            // With one column the index is also the row.
            const auto label =
                s.columns > 1 ? "r" + juce::String (row) + " c" + juce::String (column) : juce::String (i);
            g.drawText (label, x, top + p.cellHeight, p.cellWidth, indexHeight, juce::Justification::centred, false);
        }

        y += p.lines * (p.cellHeight + indexHeight + gap) + margin;
    }

    return sheet;
}

} // namespace VTA::Art
