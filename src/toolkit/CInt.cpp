/*
 * Keeps an int as scrambled bits plus a salt; arithmetic and text go through Value() and
 * SetValue(), which unscramble and scramble it.
 */
#include "toolkit/CInt.h"

#include "platform/core/BitCast.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/ValueScrambler.h"

namespace marimo {

int CInt::Value() const { return BitCast<int>(ValueScrambler::Unscramble(stored_, salt_)); }

void CInt::SetValue(int value) {
    // The salt is replaced first because Value() needs the same one stored_ was scrambled under.
    salt_ = ValueScrambler::NextSalt();
    stored_ = ValueScrambler::Scramble(BitCast<uint32_t>(value), salt_);
}

// Wraps around at the int range, like unsigned arithmetic, rather than overflowing.
CInt& CInt::operator++() {
    // 2147483647 + 1u gives 0x80000000, which reads back as -2147483648.
    SetValue(BitCast<int>(BitCast<uint32_t>(Value()) + 1u));
    return *this;
}

CInt CInt::operator++(int) {
    CInt before = *this;
    ++*this;
    return before;
}

CInt& CInt::operator--() {
    // Wraps the other way: 0 - 1u is 0xFFFFFFFF, read back as -1.
    SetValue(BitCast<int>(BitCast<uint32_t>(Value()) - 1u));
    return *this;
}

CInt CInt::operator--(int) {
    CInt before = *this;
    --*this;
    return before;
}

std::string CInt::ToString() const { return std::to_string(Value()); }

std::string CInt::ToString(std::string_view format) const { return NumberFormat::Format(format, Value()); }

std::string CInt::ToString(std::string_view format, const std::locale& formatProvider) const {
    return NumberFormat::Format(format, Value(), formatProvider);
}

}  // namespace marimo
