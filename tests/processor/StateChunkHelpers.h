// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/BaseProcessor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kq3test
{

using Bytes = std::vector<uint8_t>;

// Stored with the lowest byte first, so a chunk begins with the bytes 56 43 32 21 in hexadecimal.
constexpr uint32_t chunkMagic = 0x21324356u;

// Copies the bytes out, because the MemoryBlock that holds them ends with this function.
inline Bytes chunkOf (VTA::BaseProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

inline void restore (VTA::BaseProcessor& processor, const Bytes& chunk)
{
    // An empty chunk still hands over a valid pointer, as hosts do.
    static const uint8_t nothing = 0;
    processor.setStateInformation (chunk.empty() ? &nothing : chunk.data(), (int) chunk.size());
}

inline uint32_t readLittleEndian (const Bytes& chunk, size_t offset)
{
    return (uint32_t) chunk[offset] | ((uint32_t) chunk[offset + 1] << 8) | ((uint32_t) chunk[offset + 2] << 16)
        | ((uint32_t) chunk[offset + 3] << 24);
}

// The chunk must already have room for four bytes at the offset. A value of 20 is stored as 14 00
// 00 00 in hexadecimal.
inline void writeLittleEndian (Bytes& chunk, size_t offset, uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        chunk[offset + (size_t) byte] = (uint8_t) (value >> (8 * byte));
}

// A chunk around the given XML (declaration added), with its true length unless told otherwise.
inline Bytes wrap (const std::string& xml, std::optional<uint32_t> length = std::nullopt, uint32_t magic = chunkMagic)
{
    const auto text = xml.empty() ? std::string() : "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + xml;
    Bytes chunk (8 + text.size() + 1); // the text ends with a zero byte
    writeLittleEndian (chunk, 0, magic);
    writeLittleEndian (chunk, 4, length.value_or ((uint32_t) text.size()));
    std::copy (text.begin(), text.end(), chunk.begin() + 8);
    return chunk;
}

// Drops the eight header bytes and the final zero. A chunk of nine bytes or fewer has no text and
// gives an empty string.
inline std::string textOf (const Bytes& chunk)
{
    return chunk.size() > 9 ? std::string (chunk.begin() + 8, chunk.end() - 1) : std::string();
}

} // namespace kq3test
