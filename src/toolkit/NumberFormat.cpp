#include "toolkit/NumberFormat.h"

#include <cstdio>
#include <stdexcept>

namespace marimo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Throws unless the format holds exactly one conversion whose letter is in `conversions`;
// returns that letter.
char Check(std::string_view format, std::string_view conversions, const char* kind) {
    const auto fail = [&](const std::string& why) {
        throw std::invalid_argument("number format \"" + std::string(format) + "\": " + why);
    };
    int count = 0;
    char conversion = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\0') fail("holds a NUL character");
        if (format[i] != '%') continue;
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
        conversion = format[i];
        ++count;
    }
    if (count != 1) fail(std::string("expected exactly one ") + kind + " conversion, found " + std::to_string(count));
    return conversion;
}

template <class T>
std::string Print(std::string_view format, T value) {
    const std::string fmt(format);
    const int size = std::snprintf(nullptr, 0, fmt.c_str(), value);
    if (size < 0) throw std::invalid_argument("number format \"" + fmt + "\" could not be applied");
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

}  // namespace

std::string NumberFormat::Format(std::string_view format, int value) {
    const char conversion = Check(format, "diouxX", "int");
    // o, u, x and X read an unsigned int; hand them the same bits as one.
    if (conversion == 'd' || conversion == 'i') return Print(format, value);
    return Print(format, static_cast<unsigned>(value));
}

std::string NumberFormat::Format(std::string_view format, double value) {
    Check(format, "fFeEgGaA", "floating-point");
    return Print(format, value);
}

}  // namespace marimo
