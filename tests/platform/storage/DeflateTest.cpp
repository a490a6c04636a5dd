/*
 * Checks that Deflate restores what it packed, and that Unpack throws DeflateError when a stream
 * is damaged or does not match the length it was told to expect. The error carries a message and
 * an offset into the packed bytes, and the tests check both. Noise supplies repeatable data that
 * hardly compresses, beside runs of one byte that shrink to almost nothing.
 */
#include "platform/storage/Deflate.h"

#include <gtest/gtest.h>

#include <string>

namespace marimo {
namespace {

std::string Noise(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run. The top
        // byte is used because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST(DeflateTest, UnpacksWhatItPacked) {
    // The explicit length 7 keeps the zero byte inside the string. 70000 noise bytes exceed the
    // 65535 that one stored deflate block can hold.
    for (const std::string& bytes : {std::string(), std::string(1, '\0'), std::string("one\0two", 7),
                                     std::string(100000, 'a'), Noise(70000)}) {
        SCOPED_TRACE(bytes.size());
        const std::string packed = Deflate::Pack(bytes);
        EXPECT_EQ(Deflate::Unpack(packed, bytes.size()), bytes);
    }
    EXPECT_LT(Deflate::Pack(std::string(100000, 'a')).size(), 200u);
}

TEST(DeflateTest, RefusesAStreamThatIsNotWhatItShouldBe) {
    // 3000 + 3000 = 6000 bytes, which is where the 5999 and 6001 in the messages come from.
    const std::string bytes = Noise(3000) + std::string(3000, 'z');
    const std::string packed = Deflate::Pack(bytes);
    struct Case {
        const char* name;
        std::string packed;
        size_t size;
        const char* message;
    };
    const Case cases[] = {
        {"longer than said", packed, bytes.size() - 1, "unpacks to more than the 5999 bytes"},
        {"shorter than said", packed, bytes.size() + 1, "unpacks to 6000 bytes, not the 6001"},
        {"cut short", packed.substr(0, packed.size() / 2), bytes.size(), "ends early"},
        {"bytes after it", packed + "x", bytes.size(), "bytes after the packed stream"},
        {"not deflate", std::string("\xff\xff\xff\xff", 4), 10, "damaged packed stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Deflate::Unpack(c.packed, c.size);
            ADD_FAILURE() << "unpacked";
        } catch (const DeflateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Equality is allowed: a stream that ends early can fail right at its end.
            EXPECT_LE(e.offset, c.packed.size());
        }
    }
}

// Megabytes packed into a few kilobytes cost no more than the length the caller allows.
TEST(DeflateTest, ABombStopsAtTheLengthAllowed) {
    const std::string packed = Deflate::Pack(std::string(16u << 20, '\0'));
    ASSERT_LT(packed.size(), 40000u);
    try {
        Deflate::Unpack(packed, 16);
        ADD_FAILURE() << "unpacked";
    } catch (const DeflateError& e) {
        EXPECT_NE(std::string(e.what()).find("more than the 16 bytes"), std::string::npos) << e.what();
        EXPECT_LT(e.offset, 100u);  // stopped at the first bytes, not after reading them all
    }
}

}  // namespace
}  // namespace marimo
