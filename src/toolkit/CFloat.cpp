/*
 * Holds a float as a scrambled 32-bit pattern together with the salt needed to undo it. Reads go
 * through Value and writes through SetValue, so a step up or down unscrambles, adjusts and
 * scrambles again.
 */
#include "toolkit/CFloat.h"

#include <bit>
#include <charconv>

#include "toolkit/NumberFormat.h"
#include "toolkit/ValueScrambler.h"

namespace marimo {

float CFloat::Value() const { return std::bit_cast<float>(ValueScrambler::Unscramble(stored_, salt_)); }

void CFloat::SetValue(float value) {
    // The salt is replaced first because Value must unscramble with the very salt used here.
    salt_ = ValueScrambler::NextSalt();
    stored_ = ValueScrambler::Scramble(std::bit_cast<uint32_t>(value), salt_);
}

CFloat& CFloat::operator++() {
    SetValue(Value() + 1.0f);
    return *this;
}

CFloat CFloat::operator++(int) {
    CFloat before = *this;
    ++*this;
    return before;
}

CFloat& CFloat::operator--() {
    SetValue(Value() - 1.0f);
    return *this;
}

CFloat CFloat::operator--(int) {
    CFloat before = *this;
    --*this;
    return before;
}

std::string CFloat::ToString() const {
    char text[32];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // float. It adds no terminator, hence the end pointer.
    const auto result = std::to_chars(text, text + sizeof(text), Value());
    return std::string(text, result.ptr);
}

std::string CFloat::ToString(std::string_view format) const {
    return NumberFormat::Format(format, static_cast<double>(Value()));
}

std::string CFloat::ToString(std::string_view format, const std::locale& formatProvider) const {
    return NumberFormat::Format(format, static_cast<double>(Value()), formatProvider);
}

}  // namespace marimo
