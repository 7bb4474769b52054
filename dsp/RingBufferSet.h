// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

namespace VTA
{

// A set of equal delay lines, one per channel. Every sample is stored twice, L entries
// apart, so the last L values of a line always form one contiguous run and the filters
// can read their histories without a wrap test per tap.
//
// A set is replaced, never resized: renew() builds the successor and keeps this set as
// its predecessor (so a reader that still holds it stays valid); the predecessor's own
// predecessor is freed at that moment.
class RingBufferSet
{
public:
    RingBufferSet() = default;
    ~RingBufferSet();

    RingBufferSet (const RingBufferSet&) = delete;
    RingBufferSet& operator= (const RingBufferSet&) = delete;

    // Returns the set that replaces this one: numChannels lines of the given length, all
    // zero, with this set as predecessor. On an allocation failure the exception leaves
    // this set as it was, minus its former predecessor.
    RingBufferSet* renew (int32_t newNumChannels, int32_t newLength);

    // Stores one sample of one channel at the write position and its mirror.
    void push (int32_t channel, double value) noexcept
    {
        double* const line = buffers[channel];
        int32_t& p = writePositions[channel];
        line[p] = value;
        line[p + length] = value;
        if (++p == length)
            p = 0;
    }

    // The same as pushing `count` values one by one, of which `recent` holds the last
    // min(count, L) in the order they came: the older ones would be overwritten anyway.
    void pushRecent (int32_t channel, const double* recent, int64_t count) noexcept
    {
        const int64_t kept = count < length ? count : length;
        const int32_t first = static_cast<int32_t> ((writePositions[channel] + (count - kept)) % length);
        // Up to the end of the line, then from its start; each value also into its mirror.
        const int32_t toEnd = static_cast<int32_t> (kept < length - first ? kept : length - first);
        const int32_t wrapped = static_cast<int32_t> (kept) - toEnd;
        double* const line = buffers[channel];
        std::memcpy (line + first, recent, static_cast<size_t> (toEnd) * sizeof (double));
        std::memcpy (line + first + length, recent, static_cast<size_t> (toEnd) * sizeof (double));
        std::memcpy (line, recent + toEnd, static_cast<size_t> (wrapped) * sizeof (double));
        std::memcpy (line + length, recent + toEnd, static_cast<size_t> (wrapped) * sizeof (double));
        writePositions[channel] = wrapped > 0 ? wrapped : (first + toEnd == length ? 0 : first + toEnd);
    }

    // The value pushed exactly L pushes ago, i.e. the one the next push overwrites.
    double delayed (int32_t channel) const noexcept { return buffers[channel][writePositions[channel] + length]; }

    // The run of the last L values: entry k = 0 is the oldest (pushed L pushes ago),
    // entry k >= 1 the value pushed k pushes ago. run(c)[L - k] is entry k.
    const double* run (int32_t channel) const noexcept { return buffers[channel] + writePositions[channel]; }

    // Zeros every line and write position; keeps the storage.
    void clear() noexcept;

    // Releases the storage and every predecessor.
    void destroyChain() noexcept;

    int32_t numChannels = 0;
    int32_t length = 0;
    double** buffers = nullptr;
    int32_t* writePositions = nullptr;
    RingBufferSet* previous = nullptr;
};

} // namespace VTA
