#pragma once
// The game's texts use numbered placeholders: "SCORE {0}", "RentableArea {0}", "e_totem_{0}".
// A placeholder may carry a spec after a colon: "{0:n0}" groups thousands (with commas unless the
// language in use says otherwise, see SetNumberSeparators) and shows
// no decimals ("{0:n2}": two decimals); any other spec is a standard one ("{0:.1f}", "{0:>4}").
// "{{" and "}}" stand for braces. A bad pattern or an index with no argument throws
// std::invalid_argument naming the pattern.
//
//   Format("SCORE {0}", {score});          // "SCORE 120"
//   Format("{0:n0}", {1234567});           // "1,234,567"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace marimo {

class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}

    using Value = std::variant<int64_t, double, std::string>;
    const Value& Get() const { return value_; }

private:
    Value value_;
};

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// The separators "{0:n0}" and "{0:n2}" use: the language's, from its string table, never the C++
// locale (the web build has none). "," and "." until set.
void SetNumberSeparators(std::string_view group, std::string_view decimal);

// Thousands grouping on its own: 1234567 -> "1,234,567", -1000 -> "-1,000".
std::string GroupThousands(int64_t value);

}  // namespace marimo
