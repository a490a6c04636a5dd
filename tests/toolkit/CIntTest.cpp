/*
 * Checks that CInt can stand in for an int in copies, sums, steps and formatting, while none of
 * its words in memory equals the number it holds. RawWords supplies the memory view; the other
 * tests go through the public value.
 */
#include "toolkit/CInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <locale>

namespace marimo {
namespace {

// The words a memory search would see.
std::array<uint32_t, sizeof(CInt) / 4> RawWords(const CInt& value) {
    // Copying the bytes out reads the object representation without breaking the aliasing rules.
    std::array<uint32_t, sizeof(CInt) / 4> words{};
    std::memcpy(words.data(), &value, sizeof(CInt));
    return words;
}

TEST(CIntTest, KeepsItsValueThroughCopiesAndAssignments) {
    for (int v : {0, 1, -1, 42, 1250, INT_MAX, INT_MIN}) {
        const CInt c = v;
        EXPECT_EQ(c.Value(), v);
        EXPECT_EQ(static_cast<int>(c), v);
        CInt copy = c;
        EXPECT_EQ(copy.Value(), v);
        // Changing the copy must leave c alone, so the two cannot share state.
        copy = 7;
        EXPECT_EQ(c.Value(), v) << "copies are independent values";
        copy.SetValue(v);
        EXPECT_TRUE(copy.Equals(c));
        EXPECT_TRUE(copy == c);
    }
    EXPECT_EQ(CInt().Value(), 0);
    const CInt sum = CInt(2) + CInt(3);  // arithmetic through the implicit conversion
    EXPECT_EQ(sum.Value(), 5);
}

TEST(CIntTest, NeverHoldsThePlainValue) {
    for (int v : {0, 1, 1250, -1, INT_MAX}) {
        const CInt a = v, b = v;
        for (uint32_t word : RawWords(a)) EXPECT_NE(word, static_cast<uint32_t>(v)) << v;
        // If equal numbers were stored alike, a known value would give away the others.
        EXPECT_NE(RawWords(a), RawWords(b)) << "the same number looks different in two values";
    }
}

TEST(CIntTest, IncrementAndDecrementByOne) {
    CInt c = 10;
    // The value runs 10, 11, 12, 11, 10; postfix returns the value before the step, prefix the one
    // after.
    EXPECT_EQ((c++).Value(), 10);
    EXPECT_EQ(c.Value(), 11);
    EXPECT_EQ((++c).Value(), 12);
    EXPECT_EQ((c--).Value(), 12);
    EXPECT_EQ((--c).Value(), 10);
    CInt top = INT_MAX;
    ++top;  // wraps instead of overflowing
    EXPECT_EQ(top.Value(), INT_MIN);
}

TEST(CIntTest, ToStringFormatsThePlainValue) {
    EXPECT_EQ(CInt(-305).ToString(), "-305");
    EXPECT_EQ(CInt(42).ToString("%05d"), "00042");
    EXPECT_EQ(CInt(255).ToString("0x%X"), "0xFF");
    EXPECT_EQ(CInt(1234).ToString("%d pts", std::locale::classic()), "1234 pts");
    // %s would make a printf-style call read the int as a pointer, so the format is refused with
    // an exception.
    EXPECT_THROW(CInt(1).ToString("%s"), std::invalid_argument);
}

}  // namespace
}  // namespace marimo
