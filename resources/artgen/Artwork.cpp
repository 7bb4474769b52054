// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include "ArtLayout.h"

#include <cmath>

namespace VTA::Art
{

namespace
{
    using juce::Colour;

    // One palette for every picture: graphite panel, warm amber light.
    const Colour panelTop { 0xff2b2d32 };
    const Colour panelBottom { 0xff18191c };
    // Bright lettering and the major ticks use this one; minor ticks, scale numbers and other
    // secondary text use dimText, often brightened.
    const Colour engraveText { 0xffc3c8cf };
    const Colour dimText { 0xff7d838c };
    // Floor of the recesses and of the knob's value ring. It has to stay opaque, because
    // insetWell() relies on it to hide most of the highlight beneath.
    const Colour groove { 0xff0b0c0e };
    // Colour of lit things. accentHot is the bright end of its gradients and accentDeep the lower
    // edge of the power switch's lit track.
    const Colour accent { 0xffffa53c };
    const Colour accentHot { 0xffffd9a0 };
    const Colour accentDeep { 0xff6b3a0c };
    const Colour warning { 0xffff4a36 };
    const Colour ledOff { 0xff34291d };

    constexpr float pi = juce::MathConstants<float>::pi;

    // Each strip's cell is its control's bounds at the pictures' density, but for the round
    // buttons (the layout's buttonCell sizes).
    constexpr int knobCell = density * gainKnob.width;
    constexpr int toggleCellWidth = buttonCellWidth, toggleCellHeight = buttonCellHeight;
    // Off and on, for the power switch and the round buttons alike. Which of the two comes first
    // differs between them.
    constexpr int toggleRows = 2;
    constexpr auto bannerBox = bannerBounds (editorHeight);
    constexpr auto settingsBox = settingsBounds (panelWidth, editorHeight);

    // The knob's travel: 135 degrees either side of twelve o'clock.
    constexpr float sweepStart = -0.75f * pi;
    // Together with sweepStart this gives a travel of 270 degrees. Ticks and knob frames both
    // interpolate between these two, so a pointer at a given proportion meets the matching tick.
    constexpr float sweepEnd = 0.75f * pi;

    // Angle zero points up and grows clockwise, because y runs downwards in a picture: a quarter
    // turn gives (centre.x + radius, centre.y). Path::addCentredArc measures angles the same way,
    // so arcs, ticks and pointers can share their angles.
    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    // Gives a null pointer when the file cannot be read. faceFont() accepts that, so a missing
    // font changes the lettering but does not stop the drawing.
    juce::Typeface::Ptr loadFace (const juce::File& folder, const char* fileName)
    {
        juce::MemoryBlock data;
        const auto file = folder.getChildFile (fileName);

        if (! file.loadFileAsData (data))
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    // A null face falls back to JUCE's default font. The height is set afterwards in either case,
    // and the kerning is a proportion of it, so spacing scales with the text.
    juce::Font faceFont (const juce::Typeface::Ptr& face, float height, float kerning)
    {
        auto font = face != nullptr ? juce::Font (face) : juce::Font();
        font.setHeight (height);
        font.setExtraKerningFactor (kerning);
        return font;
    }

    // Strokes the path itself last, over its halo, so callers need no second stroke. The rounded
    // ends reach half the stroke width past the path's own ends.
    void glowStroke (juce::Graphics& g, const juce::Path& path, Colour colour, float width)
    {
        // A soft halo under a lit stroke: a few widening passes of falling opacity.
        for (int pass = 3; pass >= 1; --pass)
        {
            // The widest pass comes first and is the faintest: 0.07, then 0.14, then 0.21. With a
            // width of 4 the passes are 19, 14 and 9 pixels wide, and they add up towards the
            // middle.
            g.setColour (colour.withAlpha (0.07f * (float) (4 - pass)));
            g.strokePath (path,
                          juce::PathStrokeType (width + 5.0f * (float) pass,
                                                juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Paints the halo only; the caller fills the shape afterwards, over it. The corner grows with
    // the rectangle so that the rounded outlines stay parallel. With a spread of 9 the passes
    // reach 9, 6 and 3 pixels out, and their opacity replaces any alpha in the colour.
    void glowFill (juce::Graphics& g, juce::Rectangle<float> r, float corner, Colour colour, float spread)
    {
        for (int pass = 3; pass >= 1; --pass)
        {
            g.setColour (colour.withAlpha (0.08f * (float) (4 - pass)));
            g.fillRoundedRectangle (r.expanded (spread * (float) pass / 3.0f), corner + spread * (float) pass / 3.0f);
        }
    }

    void insetWell (juce::Graphics& g, juce::Rectangle<float> r, float corner)
    {
        // A recess milled into the panel: dark floor, shadowed upper lip, lit lower lip.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        // The floor painted next covers this but for a sliver 1.5 pixels high at the bottom, which
        // becomes the lit lip.
        g.fillRoundedRectangle (r.translated (0.0f, 1.5f), corner);
        g.setColour (groove);
        g.fillRoundedRectangle (r, corner);

        // Fades out over the first 10 pixels. Below that the gradient stays transparent, so
        // filling the full shape leaves the rest of the floor as it was while keeping to the
        // rounded corners.
        juce::ColourGradient shade (juce::Colours::black.withAlpha (0.6f),
                                    r.getX(),
                                    r.getY(),
                                    juce::Colours::transparentBlack,
                                    r.getX(),
                                    r.getY() + 10.0f,
                                    false);
        g.setGradientFill (shade);
        g.fillRoundedRectangle (r, corner);
    }

    // Draws one screw head around c, with its slot turned by angle in radians.
    void paintScrew (juce::Graphics& g, juce::Point<float> c, float angle)
    {
        const auto r = 9.0f;
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // One pixel wider than the head on either side and two lower at the bottom, which leaves a
        // dark rim showing under it.
        g.fillEllipse (c.x - r - 1.0f, c.y - r, 2.0f * r + 2.0f, 2.0f * r + 2.0f);

        juce::ColourGradient
            metal (Colour (0xff8d9199), c.x - r, c.y - r, Colour (0xff34363b), c.x + r, c.y + r, false);
        g.setGradientFill (metal);
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);

        juce::Path slot;
        // The slot is built around the origin so that the rotation turns it about its own middle;
        // only then is it moved to the screw. Moving it first would swing it around the picture's
        // corner.
        slot.addRoundedRectangle (-6.5f, -1.5f, 13.0f, 3.0f, 1.0f);
        slot.applyTransform (juce::AffineTransform::rotation (angle).translated (c));
        g.setColour (Colour (0xff1a1b1e));
        g.fillPath (slot);
    }

    // A closed outline of eight teeth with a round hole in the middle. For a radius of 15 the
    // valleys lie at 11.1 and the hole has a radius of 5.1.
    juce::Path gearPath (juce::Point<float> c, float radius)
    {
        juce::Path gear;
        constexpr int teeth = 8;

        for (int i = 0; i < teeth * 2; ++i)
        {
            // The circle is split into 16 sectors of 22.5 degrees, even ones at the tooth radius
            // and odd ones at the valley radius.
            const auto a0 = (float) i * pi / (float) teeth;
            const auto a1 = (float) (i + 1) * pi / (float) teeth;
            const auto r = (i % 2 == 0) ? radius : radius * 0.74f;
            // Trimming both ends of a sector leaves a gap to the next one. The line across that
            // gap, from one radius to the other, forms the sloping flank of a tooth.
            const auto p0 = polar (c, r, a0 + 0.08f);
            const auto p1 = polar (c, r, a1 - 0.08f);

            if (i == 0)
                gear.startNewSubPath (p0);
            else
                gear.lineTo (p0);

            gear.lineTo (p1);
        }

        gear.closeSubPath();
        gear.addEllipse (c.x - radius * 0.34f, c.y - radius * 0.34f, radius * 0.68f, radius * 0.68f);
        // Even-odd filling turns the inner ellipse into a hole whichever way round the two
        // outlines run.
        gear.setUsingNonZeroWinding (false);
        return gear;
    }
} // namespace

// A face that fails to load stays null and is noticed only as different lettering in the pictures,
// since nothing here reports it.
Artwork::Artwork (const juce::File& fontFolder)
{
    bold = loadFace (fontFolder, "NimbusSans-Bold.otf");
    regular = loadFace (fontFolder, "NimbusSans-Regular.otf");
    demi = loadFace (fontFolder, "URWGothic-Demi.otf");
    book = loadFace (fontFolder, "URWGothic-Book.otf");
}

// Widely spaced capitals for the control names. Many callers replace the 0.14 spacing through
// withExtraKerningFactor(), so a change here reaches only those that do not.
juce::Font Artwork::labelFont (float height) const { return faceFont (bold, height, 0.14f); }
juce::Font Artwork::titleFont (float height) const { return faceFont (demi, height, 0.02f); }
juce::Font Artwork::lightFont (float height) const { return faceFont (book, height, 0.06f); }

// Writes the text twice, first in black and 1.5 pixels higher, then in its colour. The dark edge
// left above the letters makes them look cut into the panel. Text that is too long for the area
// gets no ellipsis, so areas must be wide enough.
void Artwork::paintEngraved (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
                             juce::Justification justification, Colour colour) const
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawText (text, area.translated (0.0f, -1.5f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

// Covers the area with opaque colour, so it has to run before anything else is drawn there. The
// later layers are translucent and build on one another: grain, darker ends, then the edge lines.
void Artwork::paintPanel (juce::Graphics& g, juce::Rectangle<float> area) const
{
    juce::ColourGradient base (panelTop, 0.0f, area.getY(), panelBottom, 0.0f, area.getBottom(), false);
    g.setGradientFill (base);
    g.fillRect (area);

    // Brushed grain: short horizontal strokes, seeded so every run paints the same panel.
    juce::Random grain (0x4b5133);

    // Ten strokes are drawn for a row of pixels, from one running random sequence. Changing the
    // number of strokes, the order of the random calls or the area's height or width alters the
    // grain of the finished panel.
    for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
    {
        for (int n = 0; n < 10; ++n)
        {
            const auto x = area.getX() + grain.nextFloat() * area.getWidth();
            // Strokes are 40 to 300 pixels long and may run past the right edge, where the picture
            // cuts them off.
            const auto length = 40.0f + grain.nextFloat() * 260.0f;
            const auto light = grain.nextBool();
            g.setColour (
                (light ? juce::Colours::white : juce::Colours::black).withAlpha (0.012f + grain.nextFloat() * 0.025f));
            g.fillRect (x, (float) y, length, 1.0f);
        }
    }

    // Darker ends, as if lit from the middle.
    juce::ColourGradient vignette (juce::Colours::black.withAlpha (0.28f),
                                   area.getX(),
                                   0.0f,
                                   juce::Colours::black.withAlpha (0.28f),
                                   area.getRight(),
                                   0.0f,
                                   false);
    // The two inner stops confine the darkening to the outer 12 percent at either end; without
    // them it would not clear in between.
    vignette.addColour (0.12, juce::Colours::transparentBlack);
    vignette.addColour (0.88, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (area);

    // A light line along the top and a darker, thicker one along the bottom give the panel its
    // bevelled edge. They come last so that the vignette does not dim them.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (area.getX(), area.getY(), area.getWidth(), 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (area.getX(), area.getBottom() - 3.0f, area.getWidth(), 3.0f);
}

// Sizes and positions derive from c and radius, so the same mark serves the nameplate at 44, the
// about picture at 78 and the small banner at 17.
void Artwork::paintMark (juce::Graphics& g, juce::Point<float> c, float radius, bool glow) const
{
    // The maker's mark: a ring around a chevron cut by a level line.
    juce::Path ring;
    ring.addCentredArc (c.x, c.y, radius, radius, 0.0f, 0.0f, 2.0f * pi, true);

    juce::Path chevron;
    // Half the chevron's width. At 0.62 of the radius its upper corners stay inside the ring,
    // about 0.73 of the radius from the centre.
    const auto s = radius * 0.62f;
    chevron.startNewSubPath (c.x - s, c.y - s * 0.62f);
    chevron.lineTo (c.x - s * 0.52f, c.y - s * 0.62f);
    // The inner notch of the V. The outline runs from the top left across the left arm, down to
    // this notch, up the right arm and back along the wide foot.
    chevron.lineTo (c.x, c.y + s * 0.34f);
    chevron.lineTo (c.x + s * 0.52f, c.y - s * 0.62f);
    chevron.lineTo (c.x + s, c.y - s * 0.62f);
    chevron.lineTo (c.x + s * 0.2f, c.y + s * 0.8f);
    chevron.lineTo (c.x - s * 0.2f, c.y + s * 0.8f);
    chevron.closeSubPath();

    if (glow)
        glowStroke (g, ring, accent, radius * 0.09f);
    else
    {
        // The plain form keeps the stroke width of the glowing one, so switching between them does
        // not change the ring's size.
        g.setColour (accent);
        g.strokePath (ring, juce::PathStrokeType (radius * 0.09f));
    }

    juce::ColourGradient metal (accentHot, c.x, c.y - s, accent, c.x, c.y + s, false);
    g.setGradientFill (metal);
    g.fillPath (chevron);

    // The level line is painted over the chevron rather than cut out of its path. It therefore has
    // to come last, and it reads as a gap only on a dark ground.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRect (c.x - s * 0.9f, c.y - s * 0.06f, s * 1.8f, s * 0.12f);
}

// Draws the scale around a knob onto the background. The radii and text boxes are fixed picture
// pixels measured from the centre of knobArea, so they do not follow a change of the knob's size.
void Artwork::paintKnobTicks (juce::Graphics& g, juce::Rectangle<float> knobArea, KnobScale scale,
                              const juce::String& minText, const juce::String& midText,
                              const juce::String& maxText) const
{
    const auto c = knobArea.getCentre();
    constexpr int ticks = 11;

    for (int i = 0; i < ticks; ++i)
    {
        // Eleven ticks leave ten gaps of 27 degrees: tick 0 is at -135 degrees, tick 5 at the top
        // and tick 10 at +135.
        const auto angle = sweepStart + (sweepEnd - sweepStart) * (float) i / (float) (ticks - 1);
        // The ends are emphasised on any knob, the middle only where the value grows both ways
        // from there. The middle tick exists because the number of ticks is odd.
        const auto major = i == 0 || i == ticks - 1 || (scale == KnobScale::bipolar && i == ticks / 2);
        // Ticks share their outer end at 73, so major ones are longer towards the knob. Both begin
        // outside the value ring, whose groove ends at radius 63.
        const auto inner = major ? 66.0f : 68.0f;
        juce::Path tick;
        tick.startNewSubPath (polar (c, inner, angle));
        tick.lineTo (polar (c, 73.0f, angle));
        // A dark copy one pixel lower goes first and remains visible as the tick's shadow.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (tick,
                      juce::PathStrokeType (major ? 3.5f : 2.5f),
                      juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (major ? engraveText : dimText);
        g.strokePath (tick, juce::PathStrokeType (major ? 3.0f : 2.0f));
    }

    // The face draws its infinity sign small, so that one gets a larger size.
    const auto small = labelFont (15.0f).withExtraKerningFactor (0.04f);
    const auto fontFor = [&small] (const juce::String& text) {
        return text.containsChar ((juce::juce_wchar) 0x221e) ? small.withHeight (24.0f) : small;
    };

    // The two end texts mirror each other: this one ends 30 pixels left of the centre and the
    // other starts 30 pixels right of it. The gap between them is where a middle text goes.
    paintEngraved (g,
                   minText,
                   juce::Rectangle<float> (c.x - 110.0f, c.y + 55.0f, 80.0f, 20.0f),
                   fontFor (minText),
                   juce::Justification::centredRight,
                   dimText.brighter (0.3f));
    paintEngraved (g,
                   maxText,
                   juce::Rectangle<float> (c.x + 30.0f, c.y + 55.0f, 80.0f, 20.0f),
                   fontFor (maxText),
                   juce::Justification::centredLeft,
                   dimText.brighter (0.3f));

    // The legends in background() leave this text empty, so it currently takes up no space on the
    // panel.
    if (midText.isNotEmpty())
        paintEngraved (g,
                       midText,
                       juce::Rectangle<float> (c.x - 30.0f, c.y + 58.0f, 60.0f, 18.0f),
                       small,
                       juce::Justification::centred,
                       dimText.brighter (0.3f));
}

// Paints the fixed parts of the editor. The moving parts are separate pictures whose places come
// from the same layout boxes through art(). Many positions here are plain picture pixels, so a new
// density or panel size means revisiting them.
juce::Image Artwork::background() const
{
    juce::Image image (juce::Image::ARGB, panelWidth * density, panelHeight * density, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    paintPanel (g, area);

    // The angle is just a number made from the position, taken as radians: (22, 28) gives 15.4 +
    // 8.4 = 23.8. The slots point in different directions, yet come out the same on another run.
    for (auto p : { juce::Point<float> (22.0f, 28.0f), { 22.0f, 210.0f }, { 2058.0f, 28.0f }, { 2058.0f, 210.0f } })
        paintScrew (g, p, p.x * 0.7f + p.y * 0.3f);

    // Section seams: switches | controls | metering | nameplate.
    for (auto x : { 276.0f, 1832.0f })
    {
        // A dark line with a lighter one on its right reads as a groove. It stops 14 pixels short
        // of the top and bottom edges.
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (x, 14.0f, 2.0f, area.getHeight() - 28.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (x + 2.0f, 14.0f, 1.0f, area.getHeight() - 28.0f);
    }

    const auto labels = labelFont (19.0f);
    // Takes the horizontal place from the control but a fixed height on the panel, so the names
    // stand in one line whatever the size of their controls. The extra 20 pixels on either side
    // leave room for names wider than the control while keeping them centred.
    const auto labelRow = [] (const Box& bounds) {
        const auto r = art (bounds);
        return juce::Rectangle<float> (r.getX() - 20.0f, 32.0f, r.getWidth() + 40.0f, 24.0f);
    };

    // Recessed seats behind the switches, so they sit in the panel rather than on it.
    const auto& powerBounds = EditorLayout::powerSwitch.bounds;
    insetWell (g, art (powerBounds).reduced (4.0f, 10.0f), 30.0f);

    // The wells go down before any lettering, and the button pictures are later placed at the same
    // bounds, so the two must be changed together.
    for (const auto& b : { limitButton.bounds, stereoLinkButton.bounds, sidechainButton.bounds })
        insetWell (g, art (b).reduced (5.0f), 11.0f);

    paintEngraved (g, "POWER", labelRow (powerBounds), labels, juce::Justification::centred, engraveText);
    paintEngraved (g, "LIMIT", labelRow (limitButton.bounds), labels, juce::Justification::centred, engraveText);
    paintEngraved (g, "LINK", labelRow (stereoLinkButton.bounds), labels, juce::Justification::centred, engraveText);
    paintEngraved (g, "EXT SC", labelRow (sidechainButton.bounds), labels, juce::Justification::centred, engraveText);

    // What is printed around one knob; lo and hi stand at the two ends of the travel, mid below
    // the knob.
    struct KnobLegend
    {
        Box bounds;
        const char* name;
        KnobScale scale;
        juce::String lo, mid, hi;
    };
    // The end texts are written by hand and have to agree with the tables in ValueTexts.cpp: gain
    // runs from -36 to 36, and full ratio and zero output display as infinite. Gain is the bipolar
    // one because its table has 0 dB in the middle. The infinity sign needs CharPointer_UTF8, as a
    // plain literal is taken for ASCII.
    const KnobLegend knobs[] = {
        { gainKnob, "GAIN", KnobScale::bipolar, "-36", "", "+36" },
        { ratioKnob, "RATIO", KnobScale::unipolar, "2:1", "", juce::CharPointer_UTF8 ("\xe2\x88\x9e") },
        { attackKnob, "ATTACK", KnobScale::unipolar, "0.2", "", "20 ms" },
        { releaseKnob, "RELEASE", KnobScale::unipolar, "0.1", "", "2 s" },
        { outputKnob, "OUTPUT", KnobScale::unipolar, juce::CharPointer_UTF8 ("-\xe2\x88\x9e"), "", "+18" },
    };

    for (const auto& k : knobs)
    {
        paintEngraved (g, k.name, labelRow (k.bounds), labels, juce::Justification::centred, engraveText);
        paintKnobTicks (g, art (k.bounds), k.scale, k.lo, k.mid, k.hi);
    }

    // One housing for both meters, which sit edge to edge.
    const auto gr = art (EditorLayout::gainReductionMeter.bounds);
    const auto th = art (EditorLayout::thresholdMeter.bounds);
    // Built from the union of both boxes, so the housing follows if either meter moves. The
    // captions and the scale below take their heights from it.
    const auto housing = gr.getUnion (th).expanded (8.0f, 8.0f);
    insetWell (g, housing, 8.0f);

    const auto meterLabels = labelFont (16.0f);
    paintEngraved (g,
                   "GAIN REDUCTION  dB",
                   juce::Rectangle<float> (gr.getX(), housing.getY() - 28.0f, gr.getWidth(), 22.0f),
                   meterLabels,
                   juce::Justification::centredLeft,
                   engraveText);
    // The caption's box is 10 pixels wider than the meter on both sides, to give the short word
    // room while staying centred over it.
    paintEngraved (g,
                   "THR",
                   juce::Rectangle<float> (th.getX() - 10.0f, housing.getY() - 28.0f, th.getWidth() + 20.0f, 22.0f),
                   meterLabels,
                   juce::Justification::centred,
                   engraveText);

    // Scale under the gain-reduction bar: the meter's breakpoints, 3, 6, 9 and 18 dB.
    const auto scaleFont = labelFont (14.0f).withExtraKerningFactor (0.0f);
    // These two numbers repeat the segment start and pitch used in gainReductionMeter(). If they
    // differ, the scale no longer lines up with the lights.
    const float segmentsLeft = gr.getX() + 10.0f, segmentWidth = 25.0f;
    // Positions count in segments from the left of the first one. The mark for 6 stands at 8/3,
    // which is 10 + 2.67 * 25 = 76.7 pixels from the meter's left edge.
    const std::pair<float, const char*> marks[] = { { 0.0f, "3" },
                                                    { 8.0f / 3.0f, "6" },
                                                    { 16.0f / 3.0f, "9" },
                                                    { 8.0f, "18" } };

    for (const auto& [position, text] : marks)
    {
        const auto x = segmentsLeft + position * segmentWidth;
        g.setColour (dimText);
        g.fillRect (x - 1.0f, housing.getBottom() + 2.0f, 2.0f, 5.0f);
        paintEngraved (g,
                       text,
                       juce::Rectangle<float> (x - 20.0f, housing.getBottom() + 7.0f, 40.0f, 16.0f),
                       scaleFont,
                       juce::Justification::centred,
                       dimText.brighter (0.3f));
    }

    // Nameplate in the About click area.
    const auto plate = art (aboutArea);
    // Offsets are measured from the plate, so mark and lettering move with the click area as a
    // group.
    paintMark (g, { plate.getCentreX(), plate.getY() + 66.0f }, 44.0f, true);
    paintEngraved (
        g,
        "TARNIX KQ-3",
        juce::Rectangle<float> (plate.getX() - 10.0f, plate.getY() + 122.0f, plate.getWidth() + 20.0f, 40.0f),
        titleFont (31.0f),
        juce::Justification::centred,
        juce::Colour (0xffe9ebee));
    paintEngraved (
        g,
        "VANTREL AUDIO",
        juce::Rectangle<float> (plate.getX() - 10.0f, plate.getY() + 164.0f, plate.getWidth() + 20.0f, 20.0f),
        labelFont (14.0f).withExtraKerningFactor (0.32f),
        juce::Justification::centred,
        accent);

    return image;
}

// Has the same size as background(), so it can cover the panel completely. Positions are absolute
// picture pixels, with the mark on the left and the lettering starting just beyond it.
juce::Image Artwork::about() const
{
    juce::Image image (juce::Image::ARGB, panelWidth * density, panelHeight * density, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();

    juce::ColourGradient base (Colour (0xff16171a), 0.0f, 0.0f, Colour (0xff0a0a0c), 0.0f, area.getHeight(), false);
    g.setGradientFill (base);
    g.fillRect (area);

    // A wide amber wash behind the mark.
    juce::ColourGradient
        wash (accent.withAlpha (0.16f), 150.0f, 119.0f, juce::Colours::transparentBlack, 700.0f, 119.0f, true);
    // The gradient is radial, centred on the mark at (150, 119) and fading out 550 pixels away.
    // Mark and wash must move together.
    g.setGradientFill (wash);
    g.fillRect (area);

    paintMark (g, { 150.0f, 119.0f }, 78.0f, true);

    // Faint rings on the right balance the lettering on the left.
    for (auto radius : { 260.0f, 330.0f, 400.0f })
    {
        // At 5 percent opacity the rings only tint the ground, and they are drawn before the text
        // so that it stays on top.
        g.setColour (accent.withAlpha (0.05f));
        g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ 1720.0f, 300.0f }), 3.0f);
    }

    g.setColour (juce::Colour (0xfff0f1f3));
    g.setFont (titleFont (78.0f));
    g.drawText ("TARNIX KQ-3",
                juce::Rectangle<float> (282.0f, 28.0f, 900.0f, 84.0f),
                juce::Justification::centredLeft,
                false);

    g.setColour (accent);
    g.setFont (labelFont (22.0f).withExtraKerningFactor (0.3f));
    g.drawText ("STEREO DYNAMICS COMPRESSOR",
                juce::Rectangle<float> (286.0f, 116.0f, 900.0f, 28.0f),
                juce::Justification::centredLeft,
                false);

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (286.0f, 156.0f, 760.0f, 2.0f);

    g.setColour (dimText.brighter (0.4f));
    g.setFont (lightFont (22.0f));
    g.drawText ("Vantrel Audio",
                juce::Rectangle<float> (286.0f, 170.0f, 600.0f, 28.0f),
                juce::Justification::centredLeft,
                false);
    g.setFont (lightFont (17.0f));
    // Plain text, not read from the processor: a change of latency or features has to be made here
    // by hand.
    g.drawText ("Side-chain input  -  limit  -  stereo link  -  32 samples latency",
                juce::Rectangle<float> (286.0f, 200.0f, 900.0f, 24.0f),
                juce::Justification::centredLeft,
                false);

    g.setColour (dimText);
    g.setFont (lightFont (16.0f));
    g.drawText ("Click anywhere to return.",
                juce::Rectangle<float> (1240.0f, 198.0f, 800.0f, 24.0f),
                juce::Justification::centredRight,
                false);

    return image;
}

// Draws one position of the knob, with proportion running from 0 to 1 over the travel. Layers go
// from the bottom up: value ring, shadow, skirt, cap, pointer. Only the lit arc, the ridges and
// the pointer depend on the angle; the shading keeps its place.
void Artwork::paintKnobFrame (juce::Graphics& g, juce::Rectangle<float> cell, float proportion, KnobScale scale) const
{
    const auto c = cell.getCentre();
    const auto angle = sweepStart + (sweepEnd - sweepStart) * proportion;

    // Value ring: a dark groove with the lit travel on top.
    juce::Path track;
    // The groove always shows the full travel, and at 6 pixels it is wider than the 4 pixel lit
    // line, leaving a dark edge on both sides.
    track.addCentredArc (c.x, c.y, 60.0f, 60.0f, 0.0f, sweepStart, sweepEnd, true);
    g.setColour (groove);
    g.strokePath (track, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // A bipolar ring grows from twelve o'clock: at a proportion of 0.25 it runs from the top back
    // to -67.5 degrees. A unipolar one grows from the lower left.
    const auto from = scale == KnobScale::bipolar ? 0.0f : sweepStart;

    if (std::abs (angle - from) > 0.01f)
    {
        juce::Path lit;
        lit.addCentredArc (c.x, c.y, 60.0f, 60.0f, 0.0f, from, angle, true);
        glowStroke (g, lit, accent, 4.0f);
    }
    else
    {
        g.setColour (accent);
        // An arc of almost no length gives no dependable stroke, so a dot as wide as the lit line
        // marks the starting point instead.
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (polar (c, 60.0f, from)));
    }

    // Cast shadow, offset towards the bottom.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.75f),
                                 c.x,
                                 c.y + 5.0f,
                                 juce::Colours::transparentBlack,
                                 c.x,
                                 c.y + 5.0f + 55.0f,
                                 true);
    g.setGradientFill (shadow);
    // The ellipse has the same centre and radius as the gradient, 5 pixels below the knob's own
    // centre, so the shadow reaches full transparency right at its edge.
    g.fillEllipse (c.x - 55.0f, c.y - 50.0f, 110.0f, 110.0f);

    // Skirt with grip ridges that turn with the knob.
    constexpr float skirt = 49.0f;
    juce::ColourGradient
        skirtFill (Colour (0xff3e4147), c.x, c.y - skirt, Colour (0xff17181b), c.x, c.y + skirt, false);
    g.setGradientFill (skirtFill);
    g.fillEllipse (c.x - skirt, c.y - skirt, 2.0f * skirt, 2.0f * skirt);

    constexpr int ridges = 40;

    for (int i = 0; i < ridges; ++i)
    {
        // Forty ridges stand 9 degrees apart. Adding the knob's angle makes the grip appear to
        // turn from frame to frame.
        const auto a = angle + 2.0f * pi * (float) i / (float) ridges;
        juce::Path ridge;
        ridge.startNewSubPath (polar (c, 41.5f, a));
        ridge.lineTo (polar (c, skirt - 1.0f, a));
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.strokePath (ridge, juce::PathStrokeType (2.0f));
        // The same path, turned a further 0.03 radians, serves as the lit flank of the ridge. It
        // is changed in place, so the dark stroke must already have been drawn.
        ridge.applyTransform (juce::AffineTransform::rotation (0.03f, c.x, c.y));
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.strokePath (ridge, juce::PathStrokeType (1.0f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawEllipse (c.x - skirt, c.y - skirt, 2.0f * skirt, 2.0f * skirt, 1.5f);

    // Cap: turned metal, lit from the upper left; the light stays put while the knob turns.
    constexpr float cap = 38.0f;
    juce::ColourGradient capFill (Colour (0xff62666e),
                                  c.x - cap * 0.7f,
                                  c.y - cap * 0.7f,
                                  Colour (0xff25272b),
                                  c.x + cap * 0.7f,
                                  c.y + cap * 0.7f,
                                  false);
    // The cap ends at radius 38 and the ridges start at 41.5, which leaves a smooth band of skirt
    // between them.
    g.setGradientFill (capFill);
    g.fillEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);

    for (float r = 6.0f; r < cap; r += 3.0f)
    {
        // The radius grows in steps of 3 from 6, and only the even ones get any opacity, so the
        // visible turning marks are 6 pixels apart: 6, 12, 18 and on to 36.
        g.setColour (juce::Colours::white.withAlpha (((int) r % 2 == 0) ? 0.025f : 0.0f));
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.0f);
    }

    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.22f),
                                c.x - 12.0f,
                                c.y - 16.0f,
                                juce::Colours::transparentWhite,
                                c.x - 12.0f + 34.0f,
                                c.y - 16.0f,
                                true);
    // The sheen spreads from a point up and left of the centre, and filling the cap's own ellipse
    // keeps it from spilling onto the skirt.
    g.setGradientFill (sheen);
    g.fillEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);

    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.35f),
                              c.x,
                              c.y - cap,
                              juce::Colours::black.withAlpha (0.6f),
                              c.x,
                              c.y + cap,
                              false);
    g.setGradientFill (rim);
    g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 1.5f);

    // Pointer: a white line on the cap and an amber dot on the skirt.
    juce::Path pointer;
    // Runs from radius 13 to 33 and stays clear of the cap's rim. Its darker, wider copy goes
    // first, 1.5 pixels lower, as a shadow.
    pointer.startNewSubPath (polar (c, 13.0f, angle));
    pointer.lineTo (polar (c, cap - 5.0f, angle));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (pointer,
                  juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, 1.5f));
    g.setColour (Colour (0xfff4f4f2));
    g.strokePath (pointer, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Radius 45 lies between the cap's edge at 38 and the skirt's at 49, so the dot sits on the
    // ridged part.
    const auto dot = polar (c, 45.0f, angle);
    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (dot));
}

// Stacks the knob positions from top to bottom in one tall picture, frame k starting at k *
// knobCell. Whoever shows the strip has to step by that same cell height.
juce::Image Artwork::knobStrip (KnobScale scale) const
{
    juce::Image image (juce::Image::ARGB, knobCell, knobCell * knobFrames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < knobFrames; ++frame)
    {
        // Restores the clip region after each frame. Without it the regions would intersect, and
        // from the second frame on nothing would be drawn.
        juce::Graphics::ScopedSaveState state (g);
        const auto cell = juce::Rectangle<float> (0.0f, (float) (frame * knobCell), (float) knobCell, (float) knobCell);
        // Glow and shadow may reach beyond a cell; the clip keeps them out of the neighbouring
        // frames.
        g.reduceClipRegion (cell.toNearestInt());
        // Dividing by one less than the number of frames puts proportion 0 in the first and
        // exactly 1 in the last. It needs at least two frames.
        paintKnobFrame (g, cell, (float) frame / (float) (knobFrames - 1), scale);
    }

    return image;
}

// Draws one state of the switch. Sizes are fixed picture pixels placed from the cell's top left
// corner, so the cell has to be large enough to hold the track and its halo.
void Artwork::paintPowerFrame (juce::Graphics& g, juce::Rectangle<float> cell, bool on) const
{
    // A slide switch: the thumb sits right and the track glows when on.
    const auto track = juce::Rectangle<float> (cell.getX() + 14.0f, cell.getY() + 22.0f, 148.0f, 58.0f);
    // Half the height, so the ends of the track are semicircles. The same number places the thumb,
    // whose centre coincides with that of the end it rests in.
    const auto corner = track.getHeight() * 0.5f;

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (track.translated (0.0f, 1.5f), corner);

    if (on)
    {
        // The halo has to come before the track, which then covers its middle.
        glowFill (g, track, corner, accent, 9.0f);
        juce::ColourGradient
            lit (Colour (0xffc76b12), track.getX(), track.getY(), accentDeep, track.getX(), track.getBottom(), false);
        // Both branches only choose the fill; the shared call after them paints the track with
        // whichever was set last.
        g.setGradientFill (lit);
    }
    else
    {
        g.setColour (Colour (0xff0e0f11));
    }

    g.fillRoundedRectangle (track, corner);

    juce::ColourGradient inner (juce::Colours::black.withAlpha (0.55f),
                                0.0f,
                                track.getY(),
                                juce::Colours::transparentBlack,
                                0.0f,
                                track.getY() + 14.0f,
                                false);
    // A shadow over the top 14 pixels, laid on both states, makes the track look sunken.
    g.setGradientFill (inner);
    g.fillRoundedRectangle (track, corner);

    const auto thumbCentre =
        juce::Point<float> (on ? track.getRight() - corner : track.getX() + corner, track.getCentreY());
    // Leaves out a square as wide as the track is high at the thumb's end, and 8 pixels at the
    // other. Of 148 pixels 82 remain for the word, which sits on the side the thumb has left.
    const auto textArea = on ? track.withTrimmedRight (track.getHeight()).withTrimmedLeft (8.0f)
                             : track.withTrimmedLeft (track.getHeight()).withTrimmedRight (8.0f);

    g.setFont (labelFont (22.0f).withExtraKerningFactor (0.18f));
    g.setColour (on ? juce::Colour (0xfffff1dc) : dimText);
    g.drawText (on ? "ON" : "OFF", textArea, juce::Justification::centred, false);

    // Five pixels smaller than the track's end, so a ring of track stays visible around the thumb.
    const auto r = corner - 5.0f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (thumbCentre.x - r, thumbCentre.y - r + 3.0f, 2.0f * r, 2.0f * r);

    juce::ColourGradient thumb (Colour (0xff767a82),
                                thumbCentre.x,
                                thumbCentre.y - r,
                                Colour (0xff2c2e33),
                                thumbCentre.x,
                                thumbCentre.y + r,
                                false);
    g.setGradientFill (thumb);
    g.fillEllipse (thumbCentre.x - r, thumbCentre.y - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawEllipse (thumbCentre.x - r + 1.0f, thumbCentre.y - r + 1.0f, 2.0f * r - 2.0f, 2.0f * r - 2.0f, 1.0f);

    // Grip lines on the thumb, and its lamp.
    for (int i = -1; i <= 1; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (thumbCentre.x + (float) i * 7.0f - 1.5f, thumbCentre.y - 9.0f, 3.0f, 18.0f, 1.5f);
    }

    // The lamp lies 18 pixels above the thumb's centre, clear of the grip lines, which begin 9
    // above it.
    const auto lamp = juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ thumbCentre.x, thumbCentre.y - r + 6.0f });

    if (on)
        glowFill (g, lamp, 3.5f, warning, 6.0f);

    g.setColour (on ? Colour (0xffffb09a) : Colour (0xff3a1f1a));
    g.fillEllipse (lamp);
}

juce::Image Artwork::powerSwitch() const
{
    // Two rows: on above, off below.
    constexpr auto& bounds = EditorLayout::powerSwitch.bounds;
    constexpr int w = density * bounds.width, h = density * bounds.height;
    juce::Image image (juce::Image::ARGB, w, h * toggleRows, true);
    juce::Graphics g (image);

    for (int row = 0; row < toggleRows; ++row)
    {
        juce::Graphics::ScopedSaveState state (g);
        const auto cell = juce::Rectangle<float> (0.0f, (float) (row * h), (float) w, (float) h);
        g.reduceClipRegion (cell.toNearestInt());
        // toggleButton() stacks its rows the other way round, so the row order cannot be shared
        // between the two.
        paintPowerFrame (g, cell, row == 0);
    }

    return image;
}

// Draws one state of a round button's cell: body, lamp and icon. The alternate colour affects just
// the lit lamp and icon, so with on false both values give the same picture.
void Artwork::paintButtonFrame (juce::Graphics& g, juce::Rectangle<float> cell, ButtonIcon icon, bool on,
                                bool alternate) const
{
    // The body is 64 pixels square and centred; the rest of the cell is room for the shadow and
    // the halo.
    const auto body = juce::Rectangle<float> (64.0f, 64.0f).withCentre (cell.getCentre());
    const auto lightColour = alternate ? Colour (0xff5cc2ff) : accent;

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (body.translated (0.0f, 3.0f).expanded (1.0f), 10.0f);

    juce::ColourGradient face (on ? Colour (0xff4a4d54) : Colour (0xff3a3d43),
                               body.getX(),
                               body.getY(),
                               on ? Colour (0xff2c2e33) : Colour (0xff222327),
                               body.getX(),
                               body.getBottom(),
                               false);
    g.setGradientFill (face);
    g.fillRoundedRectangle (body, 9.0f);

    // Pressed-in buttons catch less light on their top edge.
    g.setColour (juce::Colours::white.withAlpha (on ? 0.10f : 0.22f));
    g.drawRoundedRectangle (body.reduced (1.0f), 8.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawRoundedRectangle (body, 9.0f, 1.2f);

    const auto led = juce::Rectangle<float> (30.0f, 6.0f).withCentre ({ body.getCentreX(), body.getY() + 12.0f });

    if (on)
        glowFill (g, led, 3.0f, lightColour, 7.0f);

    g.setColour (on ? lightColour.brighter (0.35f) : ledOff);
    g.fillRoundedRectangle (led, 3.0f);

    const auto iconColour = on ? lightColour.brighter (0.6f) : Colour (0xff8e949c);
    // Set 8 pixels below the middle of the body to make room for the lamp along the top.
    const auto ic = juce::Point<float> (body.getCentreX(), body.getCentreY() + 8.0f);
    const juce::PathStrokeType stroke (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (iconColour);

    if (icon == ButtonIcon::limit)
    {
        // A transfer curve flattened under a ceiling.
        juce::Path curve;
        curve.startNewSubPath (ic.x - 15.0f, ic.y + 12.0f);
        curve.lineTo (ic.x - 2.0f, ic.y - 3.0f);
        curve.lineTo (ic.x + 15.0f, ic.y - 3.0f);
        g.strokePath (curve, stroke);
        // The ceiling is a separate thin bar, 8 pixels above the flat part of the curve.
        g.fillRect (ic.x - 15.0f, ic.y - 11.0f, 30.0f, 2.0f);
    }
    else if (icon == ButtonIcon::link)
    {
        for (float side : { -1.0f, 1.0f })
        {
            juce::Path loop;
            loop.addRoundedRectangle (-11.0f, -6.5f, 22.0f, 13.0f, 6.5f);
            // Both links are tilted by 45 degrees and shifted 6 pixels along the same diagonal, in
            // opposite directions. Their centres end up about 8.5 pixels apart, much less than
            // their length of 22, so they overlap like a chain.
            loop.applyTransform (
                juce::AffineTransform::rotation (-pi / 4.0f).translated (ic.x + side * 6.0f, ic.y - side * 6.0f));
            g.strokePath (loop, juce::PathStrokeType (3.2f));
        }
    }
    else
    {
        // Any icon other than limit and link ends up here and is drawn as the letters SC.
        g.setFont (labelFont (21.0f).withExtraKerningFactor (0.05f));
        g.drawText ("SC", juce::Rectangle<float> (40.0f, 26.0f).withCentre (ic), juce::Justification::centred, false);
    }
}

// Lays the states out as a grid, with a column for a lamp colour and a row for off or on.
// numColumns must be at least 1 for the picture to have a width.
juce::Image Artwork::toggleButton (ButtonIcon icon, int numColumns) const
{
    // Two rows: off above, on below (these toggles are inverted); a second column, where
    // present, holds the same button with the alternate lamp colour.
    constexpr int w = toggleCellWidth, h = toggleCellHeight;
    juce::Image image (juce::Image::ARGB, w * numColumns, h * toggleRows, true);
    juce::Graphics g (image);

    for (int column = 0; column < numColumns; ++column)
    {
        for (int row = 0; row < toggleRows; ++row)
        {
            juce::Graphics::ScopedSaveState state (g);
            const auto cell = juce::Rectangle<float> ((float) (column * w), (float) (row * h), (float) w, (float) h);
            g.reduceClipRegion (cell.toNearestInt());
            paintButtonFrame (g, cell, icon, row == 1, column == 1);
        }
    }

    return image;
}

juce::Image Artwork::gainReductionMeter() const
{
    // Frame f lights the first f of eight segments: frame 0 is no reduction.
    constexpr auto& meter = EditorLayout::gainReductionMeter;
    // The number of segments follows from the number of frames, with one frame more for the unlit
    // state. The segment size and pitch below are fixed, so more frames would also need a wider
    // meter.
    constexpr int w = density * meter.bounds.width, h = density * meter.bounds.height, segments = meter.frames - 1;
    juce::Image image (juce::Image::ARGB, w, h * meter.frames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < meter.frames; ++frame)
    {
        const auto top = (float) (frame * h);
        g.setColour (Colour (0xff08080a));
        g.fillRect (0.0f, top, (float) w, (float) h);

        for (int s = 0; s < segments; ++s)
        {
            // A pitch of 25 with 21 pixel segments leaves 2 pixels free on either side. The start
            // of 10 and the pitch are repeated in background() for the scale below the bar.
            const auto segment = juce::Rectangle<float> (10.0f + (float) s * 25.0f + 2.0f, top + 14.0f, 21.0f, 30.0f);
            // Segments 0 to 4 are amber, 5 and 6 orange, and 7 red.
            const auto colour = s >= 7 ? warning : (s >= 5 ? Colour (0xffff7a2e) : accent);
            const auto lit = s < frame;

            if (lit)
            {
                // No clip is set in this strip. The halo reaches 6 pixels past the segment, from 8
                // to 50 below the frame's top, so it stays inside as long as a frame is at least
                // 50 pixels high.
                glowFill (g, segment, 2.5f, colour, 6.0f);
                juce::ColourGradient
                    fill (colour.brighter (0.45f), 0.0f, segment.getY(), colour, 0.0f, segment.getBottom(), false);
                g.setGradientFill (fill);
            }
            else
            {
                // Unlit segments keep a dark, greyed trace of their own colour, so the full scale
                // can be made out at rest.
                g.setColour (colour.withMultipliedBrightness (0.2f).withMultipliedSaturation (0.6f));
            }

            g.fillRoundedRectangle (segment, 2.5f);
        }

        // Glass: a faint reflection over the upper half.
        juce::ColourGradient glass (juce::Colours::white.withAlpha (0.07f),
                                    0.0f,
                                    top,
                                    juce::Colours::transparentWhite,
                                    0.0f,
                                    top + (float) h * 0.5f,
                                    false);
        // Painted after the segments so that the reflection lies over lit and unlit ones alike.
        g.setGradientFill (glass);
        g.fillRect (0.0f, top, (float) w, (float) h * 0.5f);
    }

    return image;
}

juce::Image Artwork::thresholdMeter() const
{
    // Frame f: a lamp at f/10 of full brightness inside a ring lit f/10 of the way round.
    constexpr auto& meter = EditorLayout::thresholdMeter;
    constexpr int w = density * meter.bounds.width, h = density * meter.bounds.height;
    juce::Image image (juce::Image::ARGB, w, h * meter.frames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < meter.frames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        const auto cell = juce::Rectangle<float> (0.0f, (float) (frame * h), (float) w, (float) h);
        g.reduceClipRegion (cell.toNearestInt());
        // Drives both the ring and the lamp. With the eleven frames implied by steps of a tenth,
        // frame 5 gives 0.5: half a ring and a lamp midway between its two colours.
        const auto level = (float) frame / (float) (meter.frames - 1);
        const auto c = cell.getCentre();

        g.setColour (Colour (0xff08080a));
        g.fillRect (cell);

        juce::Path ringTrack;
        ringTrack.addCentredArc (c.x, c.y, 20.0f, 20.0f, 0.0f, 0.0f, 2.0f * pi, true);
        g.setColour (Colour (0xff1d1a16));
        g.strokePath (ringTrack, juce::PathStrokeType (3.5f));

        if (frame > 0)
        {
            juce::Path ring;
            ring.addCentredArc (c.x, c.y, 20.0f, 20.0f, 0.0f, 0.0f, 2.0f * pi * level, true);
            g.setColour (accent);
            // Flat ends keep the lit part as long as the level says; rounded ones would run past
            // it and almost close the ring one frame early.
            g.strokePath (ring, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }

        const auto lens = juce::Rectangle<float> (24.0f, 24.0f).withCentre (c);
        const auto lamp = Colour (0xff3a1c12).interpolatedWith (Colour (0xffff6a2a), level);

        if (frame > 0)
            glowFill (g, lens, 12.0f, Colour (0xffff6a2a).withMultipliedAlpha (level), 8.0f);

        // The bright point sits slightly up and left of the centre, and its colour moves towards
        // accentHot as the level rises, so a strong lamp looks hotter and not just brighter.
        juce::ColourGradient fill (lamp.interpolatedWith (accentHot, level * 0.8f),
                                   c.x - 3.0f,
                                   c.y - 4.0f,
                                   lamp.withMultipliedBrightness (0.7f),
                                   c.x,
                                   c.y + 12.0f,
                                   true);
        g.setGradientFill (fill);
        g.fillEllipse (lens);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // The small highlight and the dark outline do not depend on the level, so the lens still
        // looks like glass when it is off.
        g.fillEllipse (c.x - 7.0f, c.y - 9.0f, 7.0f, 5.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawEllipse (lens, 1.2f);
    }

    return image;
}

// Both frames are filled with opaque black first, so the picture hides whatever lies behind the
// button.
juce::Image Artwork::banner() const
{
    // Up above, held down below; the bottom bar behind it is black.
    constexpr int w = density * bannerBox.width, h = density * bannerBox.height;
    juce::Image image (juce::Image::ARGB, w, h * barButtonFrames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < barButtonFrames; ++frame)
    {
        const auto down = frame == 1;
        const auto top = (float) (frame * h);
        g.setColour (juce::Colours::black);
        g.fillRect (0.0f, top, (float) w, (float) h);

        // Mark and lettering move down together by one pixel while the button is held. The mark
        // also gains its glow and the text turns amber.
        const auto shift = down ? 1.0f : 0.0f;
        paintMark (g, { 28.0f, top + 27.0f + shift }, 17.0f, down);
        g.setFont (labelFont (21.0f).withExtraKerningFactor (0.24f));
        g.setColour (down ? accent : Colour (0xffb8bdc4));
        g.drawText ("VANTREL AUDIO",
                    juce::Rectangle<float> (56.0f, top + shift, 280.0f, (float) h),
                    juce::Justification::centredLeft,
                    false);
    }

    return image;
}

// Uses the same frame order, black ground and one pixel shift as banner(), so the two bar buttons
// respond alike.
juce::Image Artwork::settingsButton() const
{
    constexpr int w = density * settingsBox.width, h = density * settingsBox.height;
    juce::Image image (juce::Image::ARGB, w, h * barButtonFrames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < barButtonFrames; ++frame)
    {
        const auto down = frame == 1;
        const auto top = (float) (frame * h);
        g.setColour (juce::Colours::black);
        g.fillRect (0.0f, top, (float) w, (float) h);
        g.setColour (down ? accent : Colour (0xffa4a9b0));
        // The gear's centre is 27 pixels below the frame's top, the same height as the mark in
        // banner(), so the two line up if both boxes start level in the bar.
        g.fillPath (gearPath ({ 23.0f, top + 27.0f + (down ? 1.0f : 0.0f) }, 15.0f));
    }

    return image;
}

} // namespace VTA::Art
