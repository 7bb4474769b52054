// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the editor's pictures as PNG files, plus a contact sheet of every strip's frames
// and a preview of the editor composed from them. Run it through resources/make-artwork.sh.

#include "ArtLayout.h"
#include "Artwork.h"
#include "ContactSheet.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream continues at the end of an existing file, so without the deletion a
    // second run would put the new PNG behind the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);

    // The stream is tested first, so nothing is encoded into a file that did not open.
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFileName() << "  " << image.getWidth() << " x " << image.getHeight() << "\n";
    return true;
}

// Draws cell (column, row) of a strip into the editor-sized picture at art-scale bounds.
void placeCell (juce::Graphics& g, const juce::Image& strip, int rows, int columns, int row, int column,
                const VTA::EditorLayout::Box& editorBounds)
{
    // The source cell comes from dividing the strip evenly, so rows and columns must be the counts
    // the strip was painted with. The cell is then scaled to the rounded target box, whatever its
    // own size.
    const auto fw = strip.getWidth() / columns, fh = strip.getHeight() / rows;
    const auto r = VTA::Art::art (editorBounds).toNearestInt();
    g.drawImage (strip, r.getX(), r.getY(), r.getWidth(), r.getHeight(), column * fw, row * fh, fw, fh);
}
} // namespace

// Returns 0 when all pictures were written, 1 when at least one failed and 2 for a wrong number of
// arguments.
int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: kq3_artgen <image folder> <preview folder> <font folder>\n";
        return 2;
    }

    using namespace VTA::Art;
    // juce::File expects absolute paths, so the three arguments should be absolute.
    const juce::File images { juce::String (argv[1]) }, preview { juce::String (argv[2]) },
        fonts { juce::String (argv[3]) };
    // The results are not examined here. If a folder cannot be made, the writes into it fail and
    // are counted.
    images.createDirectory();
    preview.createDirectory();

    // Declared outside the block below because the exit code needs it after the block has ended.
    // The block itself makes sure that the artwork, its typefaces and the images are destroyed
    // before JUCE's shared objects are deleted at the end.
    int failures = 0;
    {
        const Artwork artwork (fonts);
        // Counts a failure and carries on, so one run names all the files that could not be
        // written.
        const auto check = [&failures] (bool ok) { failures += ok ? 0 : 1; };

        // Each picture is painted once and kept, as the PNG file, the contact sheet and mostly the
        // editor preview use it. Copies of a juce::Image share their pixels, so handing them on is
        // cheap.
        const auto background = artwork.background();
        const auto about = artwork.about();
        const auto knobBipolar = artwork.knobStrip (Artwork::KnobScale::bipolar);
        const auto knobUnipolar = artwork.knobStrip (Artwork::KnobScale::unipolar);
        const auto power = artwork.powerSwitch();
        // The column count comes from the layout and has to be the same here, in the contact sheet
        // and in placeCell, since both of those find a cell by dividing the image width by it.
        const auto limit = artwork.toggleButton (Artwork::ButtonIcon::limit, limitButton.columns);
        const auto link = artwork.toggleButton (Artwork::ButtonIcon::link, stereoLinkButton.columns);
        const auto sidechain = artwork.toggleButton (Artwork::ButtonIcon::sidechain, sidechainButton.columns);
        const auto gr = artwork.gainReductionMeter();
        const auto th = artwork.thresholdMeter();
        const auto banner = artwork.banner();
        const auto settings = artwork.settingsButton();

        check (writePng (background, images.getChildFile ("Background.png")));
        check (writePng (about, images.getChildFile ("About.png")));
        check (writePng (knobBipolar, images.getChildFile ("KnobGain.png")));

        // These four knobs share one picture, written under four names.
        for (auto name : { "KnobRatio.png", "KnobAttack.png", "KnobRelease.png", "KnobOutput.png" })
            check (writePng (knobUnipolar, images.getChildFile (name)));

        check (writePng (power, images.getChildFile ("PowerSwitch.png")));
        check (writePng (limit, images.getChildFile ("ButtonLimit.png")));
        check (writePng (link, images.getChildFile ("ButtonLink.png")));
        check (writePng (sidechain, images.getChildFile ("ButtonSC.png")));
        check (writePng (gr, images.getChildFile ("GRMeter.png")));
        check (writePng (th, images.getChildFile ("ThreshMeter.png")));
        check (writePng (banner, images.getChildFile ("banner.png")));
        check (writePng (settings, images.getChildFile ("settings.png")));

        ContactSheet sheet;
        sheet.add ({ "Background", background, 1, 1, 1.0f });
        sheet.add ({ "About", about, 1, 1, 1.0f });
        // The values are name, image, rows, columns and scale. Knob strips are shown at half size,
        // which fits more of their many frames on a line.
        sheet.add ({ "KnobGain", knobBipolar, knobFrames, 1, 0.5f });
        sheet.add ({ "KnobRatio / KnobAttack / KnobRelease / KnobOutput", knobUnipolar, knobFrames, 1, 0.5f });
        sheet.add ({ "PowerSwitch (row 0 on, row 1 off)", power, 2, 1, 1.0f });
        sheet.add ({ "ButtonLimit (inverted: row 0 off, row 1 on)", limit, 2, limitButton.columns, 1.0f });
        sheet.add ({ "ButtonLink (inverted, column 0 shown)", link, 2, stereoLinkButton.columns, 1.0f });
        sheet.add ({ "ButtonSC (inverted, column 0 shown)", sidechain, 2, sidechainButton.columns, 1.0f });
        sheet.add ({ "GRMeter (frame = lit segments)", gr, gainReductionMeter.frames, 1, 1.0f });
        sheet.add ({ "ThreshMeter", th, thresholdMeter.frames, 1, 1.0f });
        sheet.add ({ "banner (up, down)", banner, barButtonFrames, 1, 1.0f });
        sheet.add ({ "settings (up, down)", settings, barButtonFrames, 1, 1.0f });
        check (writePng (sheet.render(), preview.getChildFile ("ContactSheet.png")));

        // The editor as it first opens with the factory defaults, bottom bar included.
        juce::Image editor (juce::Image::ARGB, panelWidth * density, editorHeight * density, true);
        {
            // The inner block ends the Graphics before the image is encoded, so that all drawing
            // is complete by then.
            juce::Graphics g (editor);
            // Stays visible wherever the background picture does not reach.
            g.fillAll (juce::Colours::black);
            // Drawn before the cells, which would otherwise be covered by it. It is not scaled, so
            // it has to be at art scale already.
            g.drawImageAt (background, 0, 0);
            // The numbers after the strip are rows, columns, row and column. Row 0 is the lit
            // state for the power switch, but the unlit one for the three buttons that follow, so
            // power, limit and link appear on and sidechain off.
            placeCell (g, power, 2, 1, 0, 0, powerSwitch.bounds);
            placeCell (g, limit, 2, limitButton.columns, 1, 0, limitButton.bounds);
            placeCell (g, link, 2, stereoLinkButton.columns, 1, 0, stereoLinkButton.bounds);
            placeCell (g, sidechain, 2, sidechainButton.columns, 0, 0, sidechainButton.bounds);
            // A knob strip has a single column, so the row is the frame to show: 50 for gain, 0
            // for ratio and 61 for output.
            placeCell (g, knobBipolar, knobFrames, 1, 50, 0, gainKnob);
            placeCell (g, knobUnipolar, knobFrames, 1, 0, 0, ratioKnob);
            placeCell (g, knobUnipolar, knobFrames, 1, 50, 0, attackKnob);
            placeCell (g, knobUnipolar, knobFrames, 1, 50, 0, releaseKnob);
            placeCell (g, knobUnipolar, knobFrames, 1, 61, 0, outputKnob);
            // The frame number equals the lit segments here, so this shows three of them.
            placeCell (g, gr, gainReductionMeter.frames, 1, 3, 0, gainReductionMeter.bounds);
            placeCell (g, th, thresholdMeter.frames, 1, 6, 0, thresholdMeter.bounds);
            // Row 0 is the button in its up state. The bounds of both bar buttons are computed
            // from the editor's size instead of being fixed boxes.
            placeCell (g, banner, barButtonFrames, 1, 0, 0, bannerBounds (editorHeight));
            placeCell (g, settings, barButtonFrames, 1, 0, 0, settingsBounds (panelWidth, editorHeight));
        }
        check (writePng (editor, preview.getChildFile ("EditorPreview.png")));

        // The same at full pixel size, cut into a left and a right half stacked, for close review.
        juce::Image detail (juce::Image::ARGB, editor.getWidth() / 2, editor.getHeight() * 2, true);
        {
            juce::Graphics g (detail);
            const auto half = editor.getWidth() / 2;
            // The target rectangle comes first, then the source. Both have the same size, so
            // pixels are copied without scaling.
            g.drawImage (editor, 0, 0, half, editor.getHeight(), 0, 0, half, editor.getHeight());
            // The right half starts at x = half in the source and lands directly below the left
            // one.
            g.drawImage (editor, 0, editor.getHeight(), half, editor.getHeight(), half, 0, half, editor.getHeight());
        }
        check (writePng (detail, preview.getChildFile ("EditorPreviewDetail.png")));
    }

    // A plain main has no JUCE application object to do this at exit. It must come after the block
    // above, whose objects may still rely on what is deleted here.
    juce::DeletedAtShutdown::deleteAll();
    return failures == 0 ? 0 : 1;
}
