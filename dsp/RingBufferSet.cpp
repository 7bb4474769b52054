// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/RingBufferSet.h"

#include <utility>

namespace VTA
{

void RingBufferSet::renew (std::unique_ptr<RingBufferSet>& holder, int32_t newNumChannels, int32_t newLength)
{
    holder->previous.reset();

    const int32_t channels = newNumChannels > 0 ? newNumChannels : 0;
    const int32_t lineLength = newLength > 0 ? newLength : 0;

    // The new set takes the holder's as predecessor only once all its storage exists, so a
    // failed allocation frees the partial set and never the holder's.
    auto next = std::make_unique<RingBufferSet>();
    next->numChannels = channels;
    next->length = lineLength;
    next->writePositions = std::make_unique<int32_t[]> (static_cast<size_t> (channels));
    next->buffers = std::make_unique<Line[]> (static_cast<size_t> (channels));
    for (size_t c = 0; c < static_cast<size_t> (channels); ++c)
        next->buffers[c] = std::make_unique<double[]> (2 * static_cast<size_t> (lineLength));

    next->previous = std::move (holder);
    holder = std::move (next);
}

void RingBufferSet::clear() noexcept
{
    if (buffers == nullptr)
        return;

    for (int32_t c = 0; c < numChannels; ++c)
    {
        if (double* const line = lineOf (c))
            for (int32_t i = 0; i < 2 * length; ++i)
                line[i] = 0.0;
        positionOf (c) = 0;
    }
}

void RingBufferSet::destroyChain() noexcept
{
    buffers.reset();
    writePositions.reset();
    previous.reset();
}

} // namespace VTA
