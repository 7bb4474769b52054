// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kq3test
{

// The declaration our states begin with, and the blank after it.
inline const std::string stateDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A state chunk as a host stores it: JUCE's binary XML wrapper around a text.
inline std::vector<char> wrap (const std::string& xml)
{
    std::vector<char> chunk (8 + xml.size() + 1, 0);
    const uint32_t magic = 0x21324356, length = (uint32_t) xml.size();
    std::memcpy (chunk.data(), &magic, 4);
    std::memcpy (chunk.data() + 4, &length, 4);
    std::memcpy (chunk.data() + 8, xml.data(), xml.size());
    return chunk;
}

} // namespace kq3test
