/*
 * Keeps a float as scrambled bits plus a salt; the operators and text methods reach the number
 * only through Value() and SetValue().
 */
#include "toolkit/CFloat.h"

#include "platform/core/NumberText.h"
#include "platform/core/BitCast.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/ValueScrambler.h"

namespace marimo {

float CFloat::Value() const { return BitCast<float>(ValueScrambler::Unscramble(stored_, salt_)); }

void CFloat::SetValue(float value) {
    salt_ = ValueScrambler::NextSalt();
    // Scrambles the bit pattern, not a converted number, so fractions survive: 1.5f goes in as
    // 0x3FC00000.
    stored_ = ValueScrambler::Scramble(BitCast<uint32_t>(value), salt_);
}

CFloat& CFloat::operator++() {
    // At 16777216.0f the added 1 is rounded away, so the value stops growing.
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
    // Copies stored_ and salt_ together, so the old value stays readable after the re-salt.
    CFloat before = *this;
    --*this;
    return before;
}

std::string CFloat::ToString() const {
    return NumberText::Shortest(Value());
}

std::string CFloat::ToString(std::string_view format) const {
    return NumberFormat::Format(format, static_cast<double>(Value()));
}

std::string CFloat::ToString(std::string_view format, const std::locale& formatProvider) const {
    return NumberFormat::Format(format, static_cast<double>(Value()), formatProvider);
}

}  // namespace marimo
