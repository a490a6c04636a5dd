/*
 * Expands numbered placeholders such as {0} or {1:n2} into text and groups long numbers by
 * thousands. The pattern is scanned once from left to right, and each placeholder's argument and
 * spec go to a helper that either groups the number itself or hands the spec to fmt. The two
 * separators are shared by the whole process, so changing them affects later grouped output but
 * not what fmt formats. Malformed patterns end in std::invalid_argument quoting the pattern.
 */
#include "platform/core/Format.h"

#include <cmath>
#include "platform/core/ClassState.h"
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace marimo {

namespace {

// Declared before the reset that writes them, and back to these values whenever a World is
// constructed.
std::string groupSeparator = ",";
std::string decimalSeparator = ".";
const ClassReset separatorsReset([] {
    groupSeparator = ",";
    decimalSeparator = ".";
});

[[noreturn]] void Bad(std::string_view pattern, std::string_view why) {
    throw std::invalid_argument(fmt::format("Format: {} in pattern \"{}\"", why, pattern));
}

// Works on text, so the sign is copied first and the most negative int64_t needs no negation. A
// separator follows a digit when a non-zero multiple of three integer digits remains: in
// -1234567.50 six remain after the 1 and three after the 4, giving -1,234,567.50.
std::string Grouped(const std::string& digits) {
    // digits: optional '-', integer digits, optional fraction.
    size_t start = digits.empty() || digits[0] != '-' ? 0 : 1;
    size_t dot = digits.find('.');
    size_t end = dot == std::string::npos ? digits.size() : dot;
    std::string out = digits.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        out += digits[i];
        size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0) out += groupSeparator;
    }
    if (end < digits.size()) out += decimalSeparator + digits.substr(end + 1);
    return out;
}

std::string FormatOne(std::string_view pattern, const FormatArg::Value& v, std::string_view spec) {
    try {
        if (!spec.empty() && (spec[0] == 'n' || spec[0] == 'N')) {
            int decimals = 0;
            if (spec.size() > 1) {
                for (char c : spec.substr(1))
                    if (c < '0' || c > '9') Bad(pattern, "bad number spec \"" + std::string(spec) + "\"");
                decimals = std::stoi(std::string(spec.substr(1)));
                if (decimals > 20) Bad(pattern, "too many decimals");
            }
            if (auto* i = std::get_if<int64_t>(&v)) {
                std::string s = std::to_string(*i);
                // Zeros are appended as text, so large integers never lose digits by passing
                // through double: 1234 with n2 becomes 1,234.00.
                if (decimals > 0) s += "." + std::string(static_cast<size_t>(decimals), '0');
                return Grouped(s);
            }
            if (auto* d = std::get_if<double>(&v)) {
                // Infinity and NaN have no digits to group.
                if (!std::isfinite(*d)) return fmt::format("{}", *d);
                // fmt writes '.' here whatever the locale, which Grouped relies on to find the
                // fraction.
                return Grouped(fmt::format("{:.{}f}", *d, decimals));
            }
            Bad(pattern, "number spec on a text argument");
        }
        std::string f = "{:" + std::string(spec) + "}";
        return std::visit([&](const auto& x) { return fmt::vformat(f, fmt::make_format_args(x)); }, v);
    } catch (const fmt::format_error& e) {
        Bad(pattern, std::string("bad spec \"") + std::string(spec) + "\" (" + e.what() + ")");
    }
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    // Points into the caller's initializer list, which outlives this call.
    std::vector<const FormatArg*> list;
    for (auto& a : args) list.push_back(&a);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            Bad(pattern, "unmatched '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) Bad(pattern, "unmatched '{'");
        std::string_view body = pattern.substr(i + 1, close - i - 1);
        std::string_view index = body, spec;
        if (auto colon = body.find(':'); colon != std::string_view::npos) {
            index = body.substr(0, colon);
            spec = body.substr(colon + 1);
        }
        // Three digits at most keep n below 1000, so the sum below cannot overflow.
        if (index.empty() || index.size() > 3) Bad(pattern, "placeholder needs an argument number");
        size_t n = 0;
        for (char d : index) {
            if (d < '0' || d > '9') Bad(pattern, "placeholder needs an argument number");
            n = n * 10 + static_cast<size_t>(d - '0');
        }
        if (n >= list.size())
            Bad(pattern, fmt::format("placeholder {{{}}} has no argument ({} given)", n, list.size()));
        out += FormatOne(pattern, list[n]->Get(), spec);
        // The loop's increment then steps past the brace. With argument 5, {{{0}}} gives {5}.
        i = close;
    }
    return out;
}

void SetNumberSeparators(std::string_view group, std::string_view decimal) {
    groupSeparator = group;
    decimalSeparator = decimal;
}

std::string GroupThousands(int64_t value) { return Grouped(std::to_string(value)); }

}  // namespace marimo
