// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AddressEncoding.h"

#include <string>
#include <string_view>

namespace VTA::WebLinks
{

namespace
{
    // Percent-encodes text byte by byte over its UTF-8 form, with a predicate deciding which bytes
    // stay. encodedAddress keeps URL syntax and finished escapes. fileAddress takes a plain path,
    // where ?, # and % belong to a name and so get escaped.
    bool isUnreserved (char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
    }

    bool isReserved (char c) { return std::string_view (":/?#[]@!$&'()*+,;=").find (c) != std::string_view::npos; }

    bool isHexDigit (char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

    template <typename Keeps>
    juce::String percentEncoded (const juce::String& text, Keeps keeps)
    {
        const std::string bytes (text.toStdString());
        std::string result;

        for (size_t i = 0; i < bytes.size(); ++i)
        {
            const auto c = bytes[i];

            if (keeps (bytes, i))
            {
                result += c;
            }
            else
            {
                // Unsigned first, since a negative char would shift to a negative table index; the
                // bytes C3 A9 become %C3%A9.
                const auto byte = static_cast<unsigned char> (c);
                result += '%';
                result += "0123456789ABCDEF"[byte >> 4];
                result += "0123456789ABCDEF"[byte & 15];
            }
        }

        return juce::String::fromUTF8 (result.data(), (int) result.size());
    }
}

juce::String encodedAddress (const juce::String& address)
{
    return percentEncoded (address, [] (const std::string& bytes, size_t i) {
        const auto c = bytes[i];

        // %20 stays, but the % ending "100%" becomes %25; the bound keeps both look-aheads inside
        // the string.
        if (c == '%')
            return i + 2 < bytes.size() && isHexDigit (bytes[i + 1]) && isHexDigit (bytes[i + 2]);

        return isUnreserved (c) || isReserved (c);
    });
}

juce::String fileAddress (const juce::String& fullPath)
{
    const auto path = fullPath.replaceCharacter ('\\', '/');
    const auto* start = path.startsWith ("//") ? "file:" : path.startsWith ("/") ? "file://" : "file:///";

    return start + percentEncoded (path, [] (const std::string& bytes, size_t i) {
               const auto c = bytes[i];
               return isUnreserved (c) || c == '/' || c == ':';
           });
}

} // namespace VTA::WebLinks
