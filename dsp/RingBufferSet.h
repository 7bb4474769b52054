// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace VTA
{

// A set of equal delay lines, one per channel. Every sample is stored twice, L entries
// apart, so the last L values of a line always form one contiguous run and the filters
// can read their histories without a wrap test per tap.
//
// A set is replaced, never resized: renew() puts a new set in the holder's place, and the
// new set owns the one it replaced.
class RingBufferSet
{
public:
    using Line = std::unique_ptr<double[]>;

    RingBufferSet() = default;

    RingBufferSet (const RingBufferSet&) = delete;
    RingBufferSet& operator= (const RingBufferSet&) = delete;

    // Replaces the holder's set by numChannels lines of the given length, all zero, which
    // keep the replaced set as predecessor; the predecessor's own predecessor is freed
    // first. On an allocation failure the exception leaves the holder's set in place.
    static void renew (std::unique_ptr<RingBufferSet>& holder, int32_t newNumChannels, int32_t newLength);

    // Stores one sample of one channel at the write position and its mirror.
    void push (int32_t channel, double value) noexcept
    {
        double* const line = lineOf (channel);
        int32_t& p = positionOf (channel);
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
        const int32_t first = static_cast<int32_t> ((positionOf (channel) + (count - kept)) % length);
        // Up to the end of the line, then from its start; each value also into its mirror.
        const int32_t toEnd = static_cast<int32_t> (kept < length - first ? kept : length - first);
        const int32_t wrapped = static_cast<int32_t> (kept) - toEnd;
        double* const line = lineOf (channel);
        std::memcpy (line + first, recent, static_cast<size_t> (toEnd) * sizeof (double));
        std::memcpy (line + first + length, recent, static_cast<size_t> (toEnd) * sizeof (double));
        std::memcpy (line, recent + toEnd, static_cast<size_t> (wrapped) * sizeof (double));
        std::memcpy (line + length, recent + toEnd, static_cast<size_t> (wrapped) * sizeof (double));
        positionOf (channel) = wrapped > 0 ? wrapped : (first + toEnd == length ? 0 : first + toEnd);
    }

    // The value pushed exactly L pushes ago, i.e. the one the next push overwrites.
    double delayed (int32_t channel) const noexcept { return lineOf (channel)[positionOf (channel) + length]; }

    // The run of the last L values: entry k = 0 is the oldest (pushed L pushes ago),
    // entry k >= 1 the value pushed k pushes ago. run(c)[L - k] is entry k.
    const double* run (int32_t channel) const noexcept { return lineOf (channel) + positionOf (channel); }

    // Zeros every line and write position; keeps the storage.
    void clear() noexcept;

    // Releases the storage and every predecessor (as deleting the set does).
    void destroyChain() noexcept;

    int32_t numChannels = 0;
    int32_t length = 0;
    std::unique_ptr<Line[]> buffers;
    std::unique_ptr<int32_t[]> writePositions;
    // The set this one replaced, kept until the next renewal so that a pointer to it taken
    // before a prepare stays valid through that prepare; it costs one set of memory.
    std::unique_ptr<RingBufferSet> previous;

private:
    double* lineOf (int32_t channel) const noexcept { return buffers[static_cast<size_t> (channel)].get(); }
    int32_t& positionOf (int32_t channel) const noexcept { return writePositions[static_cast<size_t> (channel)]; }
};

} // namespace VTA
