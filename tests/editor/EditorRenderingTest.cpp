// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as it is drawn at the GUI sizes below 100 %: the artwork must come out as an area
// average of its full-size pixels (legible legends), not as a bilinear fill of them.
#include "EditorFixture.h"

#include "editor/widgets/ImageMeter.h"
#include "editor/widgets/Toggle.h"

#include <ProductResources.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

using namespace VTA::Test;

// Premultiplied RGBA in 0..255, rows top down.
struct Canvas
{
    int width = 0, height = 0;
    std::vector<std::array<double, 4>> pixels;

    Canvas (int w, int h) : width (w), height (h), pixels ((size_t) (w * h)) {}

    std::array<double, 4>& at (int x, int y) { return pixels[(size_t) (y * width + x)]; }
    const std::array<double, 4>& at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }
};

std::array<double, 4> premultiplied (juce::Colour c)
{
    const auto a = c.getFloatAlpha();
    return { a * c.getRed(), a * c.getGreen(), a * c.getBlue(), 255.0 * a };
}

Canvas areaAverage (const Canvas& full, double stepX, double stepY, int width, int height);

// The cell laid over the canvas at the target rectangle: the targets are the cells' own size, but
// for the toggles' 81-pixel rows drawn into 80, which are averaged down.
void compose (Canvas& canvas, const juce::Image& strip, juce::Rectangle<int> cell, juce::Rectangle<int> target)
{
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    Canvas layer (cell.getWidth(), cell.getHeight());

    for (int y = 0; y < cell.getHeight(); ++y)
        for (int x = 0; x < cell.getWidth(); ++x)
            layer.at (x, y) = premultiplied (data.getPixelColour (cell.getX() + x, cell.getY() + y));

    const auto fitted = areaAverage (layer,
                                     (double) cell.getWidth() / target.getWidth(),
                                     (double) cell.getHeight() / target.getHeight(),
                                     target.getWidth(),
                                     target.getHeight());

    for (int y = 0; y < target.getHeight(); ++y)
        for (int x = 0; x < target.getWidth(); ++x)
        {
            const auto& over = fitted.at (x, y);
            auto& under = canvas.at (target.getX() + x, target.getY() + y);

            for (size_t c = 0; c < 4; ++c)
                under[c] = over[c] + (1.0 - over[3] / 255.0) * under[c];
        }
}

// The artwork area of the editor at full size (twice the editor's pixels): the background with
// the frame of every control's present state over it.
Canvas fullSizeArtwork (VTA::BaseEditor& editor)
{
    const auto background =
        juce::ImageCache::getFromMemory (ProductResources::Background_png, ProductResources::Background_pngSize);
    Canvas canvas (background.getWidth(), background.getHeight());
    compose (canvas, background, background.getBounds(), background.getBounds());

    for (auto* knob : editor.knobs)
        compose (canvas,
                 knob->filmStrip,
                 { knob->column * knob->frameWidth,
                   knob->currentFrame() * knob->frameHeight,
                   knob->frameWidth,
                   knob->frameHeight },
                 knob->getBounds() * 2);

    for (auto* button : editor.buttons)
        if (auto* toggle = dynamic_cast<VTA::Toggle*> (button))
            compose (canvas,
                     toggle->filmStrip,
                     { toggle->column * toggle->frameWidth,
                       toggle->currentRow() * toggle->rowHeight,
                       toggle->frameWidth,
                       toggle->rowHeight },
                     toggle->getBounds() * 2);

    for (const auto& entry : editor.meters)
        if (auto* meter = dynamic_cast<VTA::ImageMeter*> (entry.second.get()))
            compose (canvas,
                     meter->filmStrip,
                     { 0, meter->currentFrame() * meter->frameHeight, meter->frameWidth, meter->frameHeight },
                     meter->getBounds() * 2);

    return canvas;
}

// Each new pixel the mean of the full-size area it covers, partly covered pixels in proportion.
Canvas areaAverage (const Canvas& full, double stepX, double stepY, int width, int height)
{
    Canvas small (width, height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            std::array<double, 4> sum {};
            double total = 0.0;

            for (auto sy = (int) std::floor (y * stepY); sy < full.height && sy < (y + 1) * stepY; ++sy)
                for (auto sx = (int) std::floor (x * stepX); sx < full.width && sx < (x + 1) * stepX; ++sx)
                {
                    const auto share = (std::min ((x + 1) * stepX, sx + 1.0) - std::max (x * stepX, (double) sx))
                        * (std::min ((y + 1) * stepY, sy + 1.0) - std::max (y * stepY, (double) sy));
                    total += share;

                    for (size_t c = 0; c < 4; ++c)
                        sum[c] += share * full.at (sx, sy)[c];
                }

            for (size_t c = 0; c < 4; ++c)
                small.at (x, y)[c] = sum[c] / total;
        }

    return small;
}

// Each new pixel interpolated between the four full-size pixels around its centre.
Canvas bilinear (const Canvas& full, double step, int width, int height)
{
    Canvas small (width, height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto u = std::clamp ((x + 0.5) * step - 0.5, 0.0, full.width - 1.0);
            const auto v = std::clamp ((y + 0.5) * step - 0.5, 0.0, full.height - 1.0);
            const auto x0 = (int) u, y0 = (int) v;
            const auto x1 = std::min (x0 + 1, full.width - 1), y1 = std::min (y0 + 1, full.height - 1);
            const auto fx = u - x0, fy = v - y0;

            for (size_t c = 0; c < 4; ++c)
                small.at (x, y)[c] = (1 - fy) * ((1 - fx) * full.at (x0, y0)[c] + fx * full.at (x1, y0)[c])
                    + fy * ((1 - fx) * full.at (x0, y1)[c] + fx * full.at (x1, y1)[c]);
        }

    return small;
}

struct Distance
{
    double mean = 0.0; // channel levels, over every pixel
    double shareAbove16 = 0.0; // of the pixels, those with a channel off by more than 16 levels
};

Distance distance (const juce::Image& shown, const Canvas& expected)
{
    const juce::Image::BitmapData data (shown, juce::Image::BitmapData::readOnly);
    Distance d;

    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
        {
            const auto got = premultiplied (data.getPixelColour (x, y));
            double largest = 0.0;

            for (size_t c = 0; c < 3; ++c)
            {
                const auto off = std::abs (got[c] - expected.at (x, y)[c]);
                d.mean += off / 3.0;
                largest = std::max (largest, off);
            }

            d.shareAbove16 += largest > 16.0 ? 1.0 : 0.0;
        }

    const auto count = (double) (expected.width * expected.height);
    d.mean /= count;
    d.shareAbove16 /= count;
    return d;
}

// The component painted as its window paints it at a GUI scale: one scale for both directions
// (createComponentSnapshot would round the height on its own and stretch the picture to it).
juce::Image snapshot (juce::Component& component, float scale)
{
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

struct SizeCase
{
    const char* name;
    float scale;
};

class EditorRendering : public EditorTest,
                        public testing::WithParamInterface<SizeCase>
{};

TEST_P (EditorRendering, DrawsTheArtworkAsAnAreaAverageOfItsFullSize)
{
    auto& e = openEditor();
    const auto scale = GetParam().scale;
    const auto shown = snapshot (e, scale);

    const auto full = fullSizeArtwork (e);
    const auto width = juce::roundToInt ((float) e.background.getWidth() * scale);
    const auto height = juce::roundToInt ((float) e.background.getHeight() * scale);
    const auto step = 2.0 / scale;
    ASSERT_GE (shown.getWidth(), width);
    ASSERT_GE (shown.getHeight(), height);

    const auto fromAverage = distance (shown, areaAverage (full, step, step, width, height));
    const auto fromBilinear = distance (shown, bilinear (full, step, width, height));

    // Each control is averaged on its own and clipped to whole device pixels, so a control's
    // edge may differ from the average of the whole a little.
    EXPECT_LT (fromAverage.mean, 0.5) << GetParam().name;
    EXPECT_LT (fromAverage.shareAbove16, 0.001) << GetParam().name;
    EXPECT_GT (fromBilinear.mean, 1.0) << GetParam().name;
    EXPECT_GT (fromBilinear.shareAbove16, 0.01) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorRendering, testing::Values (SizeCase { "XS", 0.8f }, SizeCase { "S", 0.9f }),
                          [] (const testing::TestParamInfo<SizeCase>& c) { return std::string (c.param.name); });

// Every GUI size one above the other, for a person to look at (docs/editor-sizes.png).
TEST_F (EditorTest, KeepsAContactSheetOfEverySize)
{
    struct Size
    {
        const char* text;
        float scale;
        int width, height;
    };

    const Size sizes[] = { { "XS (80%)", 0.8f, 832, 118 },   { "S (90%)", 0.9f, 936, 133 },
                           { "M (100%)", 1.0f, 1040, 148 },  { "L (110%)", 1.1f, 1144, 163 },
                           { "XL (150%)", 1.5f, 1560, 222 }, { "XXL (200%)", 2.0f, 2080, 296 } };
    constexpr int captionHeight = 24;
    int sheetHeight = 0;

    for (const auto& size : sizes)
        sheetHeight += captionHeight + size.height;

    auto& e = openEditor();
    juce::Image sheet (juce::Image::RGB, 2080, sheetHeight, true);
    juce::Graphics g (sheet);
    int y = 0;

    for (const auto& size : sizes)
    {
        const auto shown = snapshot (e, size.scale);
        EXPECT_EQ (shown.getWidth(), size.width) << size.text;
        EXPECT_EQ (shown.getHeight(), size.height) << size.text;

        g.setColour (juce::Colours::white);
        g.setFont (16.0f);
        g.drawText (size.text, 4, y, 400, captionHeight, juce::Justification::centredLeft);
        g.drawImageAt (shown, 0, y + captionHeight);
        y += captionHeight + size.height;
    }

    const auto file = juce::File (KQ3_ARTEFACT_DIR).getChildFile ("editor-sizes.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}

} // namespace
