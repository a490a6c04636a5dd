/*
 * Checks NumberFormat::Format, which puts a single number into a printf-style format. The
 * argument's type picks the int or the floating-point form, and the format must hold exactly one
 * conversion that fits it, or the call throws before anything is printed. The decimal mark follows
 * the locale passed in.
 */
#include "toolkit/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

namespace marimo {
namespace {

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberFormatTest, FormatsOneInt) {
    // %x and %u show the two's complement of -42 in 32 bits: 4294967296 - 42 = 4294967254, or
    // ffffffd6. A %% is literal text and does not count as a conversion.
    const std::pair<const char*, const char*> cases[] = {
        {"%d", "-42"}, {"%5d", "  -42"}, {"%-5d|", "-42  |"}, {"%+d", "-42"}, {"Gold: %d.", "Gold: -42."},
        {"%x", "ffffffd6"}, {"%u", "4294967254"}, {"100%% %i", "100% -42"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(NumberFormat::Format(format, -42), text) << format;
    // The precision makes 007, and since a precision cancels the 0 flag, spaces fill the width of
    // 8.
    EXPECT_EQ(NumberFormat::Format("%08.3d", 7), "     007");
}

TEST(NumberFormatTest, FormatsOneFloat) {
    const std::pair<const char*, const char*> cases[] = {
        {"%.2f", "3.14"}, {"%8.3f", "   3.142"}, {"%e", "3.141590e+00"}, {"%g", "3.14159"},
        {"v%.1f.", "v3.1."}, {"%.0f%%", "3%"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(NumberFormat::Format(format, 3.14159), text) << format;
}

TEST(NumberFormatTest, RefusesFormatsThatCouldReadAMissingArgument) {
    // Length modifiers, * and %n are refused because they would read or write an argument of
    // another type or one that was not passed.
    const std::pair<const char*, const char*> cases[] = {
        {"%d %d", "number format \"%d %d\": expected exactly one int conversion, found 2"},
        {"plain", "number format \"plain\": expected exactly one int conversion, found 0"},
        {"%s", "number format \"%s\": expected one int conversion (diouxX)"},
        {"%ld", "number format \"%ld\": expected one int conversion (diouxX)"},
        {"%*d", "number format \"%*d\": expected one int conversion (diouxX)"},
        {"%n", "number format \"%n\": expected one int conversion (diouxX)"},
        {"%f", "number format \"%f\": expected one int conversion (diouxX)"},
        {"%", "number format \"%\": expected one int conversion (diouxX)"},
        {"%9999d", "number format \"%9999d\": width too large"},
    };
    for (const auto& [format, message] : cases) {
        try {
            NumberFormat::Format(format, 1);
            // Reached only when no exception came; ADD_FAILURE lets the loop go on to the other
            // formats.
            ADD_FAILURE() << format << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // 1.0 selects the floating-point form, where an int conversion does not fit.
    EXPECT_THROW(NumberFormat::Format("%d", 1.0), std::invalid_argument);
    EXPECT_THROW(NumberFormat::Format("%.9999f", 1.0), std::invalid_argument);
}

TEST(NumberFormatTest, TheDecimalMarkComesFromTheProviderOnly) {
    const std::locale comma(std::locale::classic(), new CommaDecimal);
    EXPECT_EQ(NumberFormat::Format("%.2f.", 0.5, comma), "0,50.");  // the literal "." stays
    EXPECT_EQ(NumberFormat::Format("%.2f", 0.5, std::locale::classic()), "0.50");
    // An integer has no decimal mark, so the locale changes nothing.
    EXPECT_EQ(NumberFormat::Format("%05d", 12, comma), "00012");
}

}  // namespace
}  // namespace marimo
