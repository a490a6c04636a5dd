/*
 * Checks the conversion between UTF-8 and little-endian UTF-16, and the two ways of treating
 * malformed text. The converters throw and IsValidUtf8 answers false, while SanitizeUtf8 keeps
 * going and puts U+FFFD in place of what it can't read.
 */
#include "toolkit/TextEncoding.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marimo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(TextEncodingTest, Utf16LittleEndianBothWays) {
    // The pair is worked out from U+1F331: less 0x10000 it is 0xF331, whose top ten bits 0x3C give
    // D83C and whose low ten bits 0x331 give DF31, each stored low byte first.
    const std::pair<std::string, Bytes> cases[] = {
        {"", {}},
        {"Az", {0x41, 0x00, 0x7a, 0x00}},
        {"\xc3\xa9", {0xe9, 0x00}},
        {"\xe3\x83\x9e", {0xde, 0x30}},
        {"\xf0\x9f\x8c\xb1", {0x3c, 0xd8, 0x31, 0xdf}},  // a surrogate pair
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(TextEncoding::Utf8ToUtf16Le(text), bytes) << text;
        EXPECT_EQ(TextEncoding::Utf16LeToUtf8(bytes), text) << text;
    }
}

TEST(TextEncodingTest, MalformedInputIsRefusedWithItsOffset) {
    // The offset names the start of the bad sequence, so a lead byte cut off by the end of the
    // text reports itself.
    const std::pair<std::string, const char*> utf8[] = {
        {"ab\xff", "invalid UTF-8 at byte 2"},
        {"\xc3", "invalid UTF-8 at byte 0"},
        {"\xc0\xaf", "invalid UTF-8 at byte 0"},           // overlong
        {"x\xed\xa0\x80", "invalid UTF-8 at byte 1"},      // a surrogate code point
        {"\xf4\x90\x80\x80", "invalid UTF-8 at byte 0"},   // above U+10FFFF
    };
    for (const auto& [text, message] : utf8) {
        try {
            TextEncoding::Utf8ToUtf16Le(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_FALSE(TextEncoding::IsValidUtf8(text));
    }
    // In turn: half a code unit, a high surrogate with nothing after it, and a low surrogate that
    // comes first.
    EXPECT_THROW(TextEncoding::Utf16LeToUtf8({0x41}), std::invalid_argument);
    EXPECT_THROW(TextEncoding::Utf16LeToUtf8({0x3c, 0xd8}), std::invalid_argument);
    EXPECT_THROW(TextEncoding::Utf16LeToUtf8({0x31, 0xdf, 0x41, 0x00}), std::invalid_argument);
}

TEST(TextEncodingTest, SanitizeReplacesEachBadByte) {
    // The literals are split before "b" because a hex escape would otherwise take it as a further
    // digit.
    EXPECT_EQ(TextEncoding::SanitizeUtf8("a\xff\xfe" "b"), "a\xef\xbf\xbd\xef\xbf\xbd" "b");
    EXPECT_EQ(TextEncoding::SanitizeUtf8("\xe3\x83\x9e"), "\xe3\x83\x9e");
}

}  // namespace
}  // namespace marimo
