#include "platform/core/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace marimo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar check: true when the whole text is a decimal number as Parse documents it;
// `nonzero` tells whether any digit before the exponent is not 0.
bool IsDecimal(std::string_view s, bool& nonzero) {
    size_t i = 0;
    nonzero = false;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) nonzero |= s[i] != '0';
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) nonzero |= s[i] != '0';
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

// The "C" locale as an object: the conversions below take it explicitly, so whatever the
// process's locale is, the decimal mark is '.'. Nothing here ever changes the process's locale.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!c) throw std::runtime_error("NumberText: the C locale cannot be opened");
    return c;
}

float Convert(const std::string& text, float*) { return strtof_l(text.c_str(), nullptr, CLocale()); }
double Convert(const std::string& text, double*) { return strtod_l(text.c_str(), nullptr, CLocale()); }

template <class T>
NumberText::Status ParseFloating(std::string_view text, T& value) {
    bool nonzero = false;
    if (!IsDecimal(text, nonzero)) return NumberText::Status::Invalid;
    // The text is checked, so the converter sees only a number it reads to the end.
    const T v = Convert(std::string(text), static_cast<T*>(nullptr));
    if (std::isinf(v) || (v == 0 && nonzero)) return NumberText::Status::OutOfRange;
    value = v;
    return NumberText::Status::Ok;
}

template <class T>
NumberText::Status ParseInteger(std::string_view text, T& value) {
    T v{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, v);
    if (text.empty() || at != end || error == std::errc::invalid_argument) return NumberText::Status::Invalid;
    if (error == std::errc::result_out_of_range) return NumberText::Status::OutOfRange;
    value = v;
    return NumberText::Status::Ok;
}

// A finite value as its shortest round-trip digits: value = (-)digits x 10^exponent, with no
// leading or trailing zeros in `digits` (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <class T>
Decimal ShortestDigits(T value) {
    // fmt writes the shortest round-trip digits, in a layout of its own; take the digits and
    // the point's place from it.
    const std::string text = fmt::format("{}", value);
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int exponent = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            d.digits += c;
            if (afterPoint) --exponent;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == 'e') {
            size_t at = i + 1;
            if (at < text.size() && text[at] == '+') ++at;
            int written = 0;
            std::from_chars(text.data() + at, text.data() + text.size(), written);
            exponent += written;
            break;
        }
    }
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return d;
    }
    d.digits.erase(0, first);
    while (d.digits.back() == '0') {
        d.digits.pop_back();
        ++exponent;
    }
    d.exponent = exponent;
    return d;
}

std::string Scientific(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    const int e = d.exponent + static_cast<int>(d.digits.size()) - 1;
    out += e < 0 ? "e-" : "e+";
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

template <class T>
std::string Fixed(T value, const Decimal& d) {
    // A whole value: written out exactly, since its shortest digits padded with zeros would
    // name a different number once it is past what the type holds exactly.
    if (d.exponent >= 0) return fmt::format("{:.0f}", value);
    std::string out = d.negative ? "-" : "";
    const int point = static_cast<int>(d.digits.size()) + d.exponent;
    if (point > 0)
        out += d.digits.substr(0, point) + "." + d.digits.substr(point);
    else
        out += "0." + std::string(static_cast<size_t>(-point), '0') + d.digits;
    return out;
}

template <class T>
std::string NotFinite(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

template <class T>
std::string FormatShortest(T value, bool fixedOnly) {
    if (!std::isfinite(value)) return NotFinite(value);
    const Decimal d = ShortestDigits(value);
    if (d.digits.empty()) return d.negative ? "-0" : "0";
    if (fixedOnly) return Fixed(value, d);
    const int n = static_cast<int>(d.digits.size());
    const int point = n + d.exponent;
    const int fixedLength = d.exponent >= 0 ? n + d.exponent : point > 0 ? n + 1 : n + 2 - point;
    const int e = point - 1;
    const int magnitude = e < 0 ? -e : e;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude < 100 ? 2 : 3);
    return fixedLength <= scientificLength ? Fixed(value, d) : Scientific(d);
}

}  // namespace

NumberText::Status NumberText::Parse(std::string_view text, float& value) { return ParseFloating(text, value); }
NumberText::Status NumberText::Parse(std::string_view text, double& value) { return ParseFloating(text, value); }
NumberText::Status NumberText::Parse(std::string_view text, int& value) { return ParseInteger(text, value); }
NumberText::Status NumberText::Parse(std::string_view text, int64_t& value) { return ParseInteger(text, value); }
NumberText::Status NumberText::Parse(std::string_view text, uint64_t& value) { return ParseInteger(text, value); }

std::string NumberText::Shortest(float value) { return FormatShortest(value, false); }
std::string NumberText::Shortest(double value) { return FormatShortest(value, false); }
std::string NumberText::ShortestFixed(float value) { return FormatShortest(value, true); }
std::string NumberText::ShortestFixed(double value) { return FormatShortest(value, true); }

}  // namespace marimo
