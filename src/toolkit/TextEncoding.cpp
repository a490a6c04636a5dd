/*
 * Converts text between UTF-8 and UTF-16 little-endian one code point at a time. Everything that
 * reads UTF-8 goes through one strict decoder, which moves the caller's index forward only on
 * success; the caller then decides whether a failure throws, becomes a replacement character or
 * answers false. Because the index stays put on failure, it also serves as the byte offset in the
 * error text.
 */
#include "toolkit/TextEncoding.h"

#include <stdexcept>

namespace marimo {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point starting at text[i]; on success advances i past it. On failure leaves i
// at the start of the bad sequence and returns false.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs a sequence of this length. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // Must come before the loop, which reads up to text[i + length - 1].
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out = cp;
    i += length;
    return true;
}

// Does not check its argument: callers must pass a code point no higher than 0x10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first. The unit must fit in 16 bits, as higher bits would be cut off.
void AppendUnit(std::vector<uint8_t>& out, char32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

}  // namespace

std::vector<uint8_t> TextEncoding::Utf8ToUtf16Le(std::string_view text) {
    std::vector<uint8_t> out;
    // Enough for any input: sequences of one to three bytes become two bytes, and four bytes stay
    // four.
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        if (!DecodeUtf8(text, i, cp)) throw std::invalid_argument("invalid UTF-8 at byte " + std::to_string(i));
        if (cp >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper bits
            // give D83D and lower ten bits DE00.
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10));
            AppendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    return out;
}

std::string TextEncoding::Utf16LeToUtf8(const std::vector<uint8_t>& bytes) {
    if (bytes.size() % 2 != 0) {
        throw std::invalid_argument("invalid UTF-16: odd byte count " + std::to_string(bytes.size()));
    }
    // Reads bytes[k + 1], which the even size checked above keeps in range.
    const auto unit = [&](std::size_t k) { return static_cast<char32_t>(bytes[k] | (bytes[k + 1] << 8)); };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The size test has to stay first, since unit(i + 2) reads past the end when the high
            // surrogate is the last unit.
            if (i + 2 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) {
                throw std::invalid_argument("invalid UTF-16: unpaired high surrogate at byte " + std::to_string(i));
            }
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            // Skips the low surrogate just used; the loop header steps over the high one.
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            throw std::invalid_argument("invalid UTF-16: unpaired low surrogate at byte " + std::to_string(i));
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string TextEncoding::SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        // With E2 82 41 the decoder fails at E2, then at 82, which cannot start a sequence, so the
        // result is two replacements followed by "A".
        if (DecodeUtf8(bytes, i, cp)) {
            AppendUtf8(out, cp);
        } else {
            // One replacement per bad byte, then try again from the next one.
            AppendUtf8(out, REPLACEMENT);
            ++i;
        }
    }
    return out;
}

bool TextEncoding::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < text.size()) {
        if (!DecodeUtf8(text, i, cp)) return false;
    }
    return true;
}

}  // namespace marimo
