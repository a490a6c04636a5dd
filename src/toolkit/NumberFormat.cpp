#include "toolkit/NumberFormat.h"

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

namespace marimo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The one conversion of a checked format, as [start, end) in the format text.
struct Conversion {
    std::size_t start = 0;
    std::size_t end = 0;
    char letter = 0;
};

// Throws unless the format holds exactly one conversion whose letter is in `conversions`.
Conversion Check(std::string_view format, std::string_view conversions, const char* kind) {
    const auto fail = [&](const std::string& why) {
        throw std::invalid_argument("number format \"" + std::string(format) + "\": " + why);
    };
    int count = 0;
    Conversion found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\0') fail("holds a NUL character");
        if (format[i] != '%') continue;
        const std::size_t start = i;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
        std::size_t digits = 0;
        while (i < format.size() && IsDigit(format[i])) ++i, ++digits;
        if (digits > 3) fail("width too large");
        if (i < format.size() && format[i] == '.') {
            ++i;
            digits = 0;
            while (i < format.size() && IsDigit(format[i])) ++i, ++digits;
            if (digits > 3) fail("precision too large");
        }
        if (i >= format.size() || conversions.find(format[i]) == std::string_view::npos) {
            fail(std::string("expected one ") + kind + " conversion (" + std::string(conversions) + ")");
        }
        found = Conversion{start, i + 1, format[i]};
        ++count;
    }
    if (count != 1) fail(std::string("expected exactly one ") + kind + " conversion, found " + std::to_string(count));
    return found;
}

// Literal text of a format: "%%" stands for "%".
std::string Literal(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

template <class T>
std::string Print(const std::string& conversion, T value) {
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (size < 0) throw std::invalid_argument("number format \"" + conversion + "\" could not be applied");
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), conversion.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// printf writes the C locale's decimal mark, which a library may have changed; the number
// gets `mark` instead.
std::string WithDecimalMark(std::string number, char mark) {
    const char* current = std::localeconv()->decimal_point;
    const std::string from = current != nullptr && current[0] != '\0' ? current : ".";
    const auto at = number.find(from);
    if (at != std::string::npos) number.replace(at, from.size(), 1, mark);
    return number;
}

template <class T>
std::string Compose(std::string_view format, const Conversion& c, T value, char decimalMark) {
    std::string number = Print(std::string(format.substr(c.start, c.end - c.start)), value);
    if constexpr (std::is_floating_point_v<T>) number = WithDecimalMark(std::move(number), decimalMark);
    return Literal(format.substr(0, c.start)) + number + Literal(format.substr(c.end));
}

}  // namespace

std::string NumberFormat::Format(std::string_view format, int value) {
    const Conversion c = Check(format, "diouxX", "int");
    // o, u, x and X read an unsigned int; hand them the same bits as one.
    if (c.letter == 'd' || c.letter == 'i') return Compose(format, c, value, '.');
    return Compose(format, c, static_cast<unsigned>(value), '.');
}

std::string NumberFormat::Format(std::string_view format, double value) {
    return Compose(format, Check(format, "fFeEgGaA", "floating-point"), value, '.');
}

std::string NumberFormat::Format(std::string_view format, int value, const std::locale& formatProvider) {
    // No int conversion writes a decimal mark, so the provider changes nothing here.
    (void)formatProvider;
    return Format(format, value);
}

std::string NumberFormat::Format(std::string_view format, double value, const std::locale& formatProvider) {
    const char mark = std::use_facet<std::numpunct<char>>(formatProvider).decimal_point();
    return Compose(format, Check(format, "fFeEgGaA", "floating-point"), value, mark);
}

}  // namespace marimo
