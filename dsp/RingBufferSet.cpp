// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/RingBufferSet.h"

#include <memory>

namespace VTA
{

RingBufferSet::~RingBufferSet() { destroyChain(); }

RingBufferSet* RingBufferSet::renew (int32_t newNumChannels, int32_t newLength)
{
    if (previous != nullptr)
    {
        previous->destroyChain();
        delete previous;
        previous = nullptr;
    }

    const int32_t channels = newNumChannels > 0 ? newNumChannels : 0;
    const int32_t lineLength = newLength > 0 ? newLength : 0;

    // The new set takes this one as predecessor only once all its storage exists, so a
    // failed allocation frees the partial set and never this one.
    auto next = std::make_unique<RingBufferSet>();
    next->numChannels = channels;
    next->length = lineLength;
    next->writePositions = new int32_t[static_cast<size_t> (channels)]();
    next->buffers = new double*[static_cast<size_t> (channels)]();
    for (int32_t c = 0; c < channels; ++c)
        next->buffers[c] = new double[2 * static_cast<size_t> (lineLength)]();

    next->previous = this;
    return next.release();
}

void RingBufferSet::clear() noexcept
{
    if (buffers == nullptr)
        return;

    for (int32_t c = 0; c < numChannels; ++c)
    {
        if (buffers[c] != nullptr)
            for (int32_t i = 0; i < 2 * length; ++i)
                buffers[c][i] = 0.0;
        writePositions[c] = 0;
    }
}

void RingBufferSet::destroyChain() noexcept
{
    double** const lines = buffers;
    int32_t* const positions = writePositions;
    buffers = nullptr;
    writePositions = nullptr;

    if (lines != nullptr)
    {
        for (int32_t c = 0; c < numChannels; ++c)
            delete[] lines[c];
        delete[] lines;
    }
    delete[] positions;

    if (previous != nullptr)
    {
        RingBufferSet* const older = previous;
        previous = nullptr;
        older->destroyChain();
        delete older;
    }
}

} // namespace VTA
