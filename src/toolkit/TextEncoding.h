#pragma once
// Conversions between UTF-8 (the game's text) and UTF-16 little-endian (the byte form of text
// in protected strings). Invalid input raises std::invalid_argument naming the byte offset.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marimo {

class TextEncoding {
public:
    // Raises on malformed UTF-8: bad lead or continuation bytes, overlong forms, surrogate code
    // points, values above U+10FFFF, a sequence cut short.
    static std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text);
    // Raises on an odd byte count or an unpaired surrogate.
    static std::string Utf16LeToUtf8(const std::vector<uint8_t>& bytes);
    // The bytes as UTF-8 text, with U+FFFD in place of every malformed sequence.
    static std::string SanitizeUtf8(std::string_view bytes);
    static bool IsValidUtf8(std::string_view text);
};

}  // namespace marimo
