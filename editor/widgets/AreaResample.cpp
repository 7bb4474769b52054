// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/widgets/AreaResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VTA
{

namespace
{
    // Resamples in two passes, one per axis. tapsFor() lists, for each new pixel along one axis,
    // the source pixels under it with their weights; resampleArea() calls it for columns and for
    // rows, narrows the source rows into a float buffer, then blends those rows into the result.
    // Values are rounded to bytes only at the very end, so the first pass adds no rounding error
    // to the second. Both passes keep the channels in the order alpha, red, green, blue.
    struct Tap
    {
        int source;
        float weight;
    };

    // For each whole pixel from floor (start), the source pixels it covers and their shares of it;
    // the shares add up to the part of the pixel that start..end covers.
    std::vector<std::vector<Tap>> tapsFor (int sourceLength, double start, double end)
    {
        const auto first = std::floor (start);
        const auto count = (int) std::ceil (end) - (int) first;
        // Source pixels per new pixel. With 4 source pixels over 0.5..2.5 it is 2, and three new
        // pixels result: the first takes source 0 at 0.5, the second sources 1 and 2 at 0.5 each,
        // the last source 3 at 0.5, so the sums are 0.5, 1 and 0.5.
        const auto perPixel = (double) sourceLength / (end - start);
        std::vector<std::vector<Tap>> taps ((size_t) std::max (0, count));

        for (int i = 0; i < count; ++i)
        {
            const auto from = (std::max (first + i, start) - start) * perPixel;
            const auto to = (std::min (first + i + 1.0, end) - start) * perPixel;

            // Rounding may carry the span slightly past either end of the source; the two limits
            // keep the index inside it.
            for (auto s = std::max (0, (int) std::floor (from)); s < sourceLength && (double) s < to; ++s)
            {
                const auto covered = std::min (to, (double) s + 1.0) - std::max (from, (double) s);

                if (covered > 0.0)
                    taps[(size_t) i].push_back ({ s, (float) (covered / perPixel) });
            }
        }

        return taps;
    }
}

juce::Image resampleArea (const juce::Image& source, juce::Rectangle<int> area, juce::Rectangle<double> target)
{
    // Clipped first, so the part inside the source is what gets stretched over the whole target.
    area = area.getIntersection (source.getBounds());

    if (! source.isValid() || area.isEmpty() || target.isEmpty())
        return {};

    // The casts to PixelARGB below rely on this format.
    auto argb = source.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData in (argb,
                                      area.getX(),
                                      area.getY(),
                                      area.getWidth(),
                                      area.getHeight(),
                                      juce::Image::BitmapData::readOnly);

    const auto across = tapsFor (area.getWidth(), target.getX(), target.getRight());
    const auto down = tapsFor (area.getHeight(), target.getY(), target.getBottom());
    const auto width = (int) across.size(), height = (int) down.size();

    // Rows first, into floats: every source row once, narrowed to the new width.
    std::vector<float> narrowed ((size_t) area.getHeight() * (size_t) width * 4);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* row = in.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            float sum[4] = {};

            for (const auto& tap : across[(size_t) x])
            {
                // Tap indices count from the area's corner, as does the row pointer, because the
                // bitmap data was opened on the area alone.
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (row + tap.source * in.pixelStride);
                sum[0] += tap.weight * (float) pixel->getAlpha();
                sum[1] += tap.weight * (float) pixel->getRed();
                sum[2] += tap.weight * (float) pixel->getGreen();
                sum[3] += tap.weight * (float) pixel->getBlue();
            }

            std::copy (sum, sum + 4, narrowed.data() + ((size_t) y * (size_t) width + (size_t) x) * 4);
        }
    }

    // Not cleared on creation, since the loops below write every pixel.
    juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    const auto toByte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v)); };

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float sum[4] = {};

            // The weights of both passes multiply: an opaque corner pixel half covered each way
            // gets alpha 0.25 * 255 = 63.75, stored as 64.
            for (const auto& tap : down[(size_t) y])
                for (size_t c = 0; c < 4; ++c)
                    sum[c] += tap.weight * narrowed[((size_t) tap.source * (size_t) width + (size_t) x) * 4 + c];

            // Premultiplied: no colour channel may exceed the alpha after rounding.
            const auto alpha = toByte (sum[0]);
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
            pixel->setARGB (alpha,
                            std::min (alpha, toByte (sum[1])),
                            std::min (alpha, toByte (sum[2])),
                            std::min (alpha, toByte (sum[3])));
        }
    }

    return result;
}

} // namespace VTA
