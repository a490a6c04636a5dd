#pragma once
// Numbers to and from text, the same on every target and whatever the C locale is (a comma
// decimal mark set by the host changes nothing). Every number the game parses or prints goes
// through here rather than the standard conversions, which not every standard library we build
// with provides for floating point.
//
//   double d;
//   if (NumberText::Parse("0.25", d) == NumberText::Status::Ok) ...
//   NumberText::Shortest(0.1f);   // "0.1"

#include <cstdint>
#include <string>
#include <string_view>

namespace marimo {

class NumberText {
public:
    enum class Status {
        Ok,
        Invalid,     // not a number of the grammar below, or text left over after it
        OutOfRange,  // a number, but not one the type can hold
    };

    // Reads the whole of `text` as a decimal number: an optional '-', digits with an optional
    // '.' (".5" and "5." are numbers), an optional exponent ("1e5", "2E-3"). Nothing else: no
    // leading or trailing spaces, no '+', no hex, no "inf" or "nan". Out of range: past the
    // type's largest magnitude, or a nonzero number so small it rounds to zero (subnormals are
    // kept). The value is correctly rounded; `value` is written only when Ok.
    static Status Parse(std::string_view text, float& value);
    static Status Parse(std::string_view text, double& value);
    // Integers: an optional '-' (signed types only), then decimal digits.
    static Status Parse(std::string_view text, int& value);
    static Status Parse(std::string_view text, int64_t& value);
    static Status Parse(std::string_view text, uint64_t& value);

    // The shortest text that reads back as the same value, in fixed or exponent notation,
    // whichever is shorter, fixed on a tie: "0.1", "24", "123456792", "1e+20", "1e-05", "-0".
    // Not-a-number and infinities read "nan", "-nan", "inf", "-inf".
    static std::string Shortest(float value);
    static std::string Shortest(double value);
    // The same digits, always in fixed notation: "0.00001", "12.5". A whole value larger than
    // its digits show is written out exactly ("100000002004087734272" for 1e20f).
    static std::string ShortestFixed(float value);
    static std::string ShortestFixed(double value);
};

}  // namespace marimo
