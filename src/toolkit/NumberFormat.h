#pragma once
// printf-style formatting of one number with a format checked first, so a format from data or
// a caller can never read a missing argument. Bad formats raise std::invalid_argument naming
// the format. The text never depends on the process's C locale: the decimal mark is "." unless
// a format provider is given.

#include <locale>
#include <string>
#include <string_view>

namespace marimo {

class NumberFormat {
public:
    // The format must hold exactly one conversion: for an int one of d i o u x X, for a double
    // one of f F e E g G a A; each may carry flags (-+ #0), a width and a precision, but no
    // length modifier and no "*". "%%" writes a percent sign.
    static std::string Format(std::string_view format, int value);
    static std::string Format(std::string_view format, double value);
    // The same, with the decimal mark of `formatProvider` (a "de_DE" locale gives "1,5").
    static std::string Format(std::string_view format, int value, const std::locale& formatProvider);
    static std::string Format(std::string_view format, double value, const std::locale& formatProvider);
};

}  // namespace marimo
