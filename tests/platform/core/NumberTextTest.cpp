/*
 * Checks how NumberText parses numbers and writes them, first against literal expectations, then
 * against std::from_chars and std::to_chars where the library has them for floating point. Fixed
 * edge cases and seeded random inputs go through shared helpers that compare parsed values bit by
 * bit, so the sign of zero and the last binary digit count. The last test repeats the edge texts
 * under a locale with a comma as decimal mark and expects the same answers; it changes the locale
 * and environment of the whole process, so it restores both before it can assert or skip.
 */
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace marimo {
namespace {

using Status = NumberText::Status;

// EXPECT_EQ compares the returned pointers, not the characters. That works because equal statuses
// come back through the same return statement here, and a failure then prints a word instead of
// raw bytes.
const char* Name(Status s) {
    switch (s) {
        case Status::Ok: return "Ok";
        case Status::Invalid: return "Invalid";
        case Status::OutOfRange: return "OutOfRange";
    }
    return "?";
}

// Texts at the edges of the grammar and of the ranges.
const std::vector<std::string> EDGE_TEXTS = {
    "0", "-0", "1", "-1", "0.5", ".5", "-.5", "5.", "-5.", "00012", "1e5", "1E5", "1e+5", "1e-5", "1e0005",
    "1.5E-3", "12.375", "0.1", "3.14159265358979323846264338327950288", "1e", "1e+", "1e-", "1e-5x", "e5",
    ".", "-", "", " 1", "1 ", "+1", "--1", "-+1", "0x10", "0X1p3", "1,5", "1_0", "..5", "1..5", "1.5.", "1e5.5",
    "1e400", "-1e400", "1e308", "1.7976931348623157e308", "1.7976931348623159e308", "2.2250738585072011e-308",
    "2.2250738585072014e-308", "1e-310", "4.9e-324", "3e-324", "2e-324", "1e-400", "-1e-400", "0e999999",
    "0.0000000000000000000000000000000000000000000000000000000000001e-300", "1e-300000000000000000000000000",
    "1e+3000000000000000000000", "3.4028235e38", "3.4028236e38", "3.5e38", "1.17549435e-38", "1e-45", "7e-46",
    "1e-46", "1.4e-45", "16777217", "9007199254740993", "123456789012345678901234567890",
    "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
    "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999.5",
    "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898"
    "28216372117500000000000000000000000000000000000001e-324",
    "1\xc2\xa0" "5", "\xd9\xa1", "1e\xd9\xa1", "\t1", "1\n",
};

// std::from_chars reads these too; the game's numbers never mean them, so they are refused.
const std::vector<std::string> NOT_FINITE_TEXTS = {"inf", "-inf", "INF", "infinity", "nan", "-nan", "NaN",
                                                   "nan(123)"};

// Makes -0 differ from 0 and lets a NaN equal itself, which == would not. `out` starts at zero
// because a float or int fills only four of its eight bytes; T must not be wider than eight.
template <class T>
uint64_t Bits(T v) {
    uint64_t out = 0;
    std::memcpy(&out, &v, sizeof v);
    return out;
}

template <class T>
void ExpectParse(const std::string& text, Status status, T expected = T{}) {
    // 42 marks the value as untouched: a refused text must leave it there, and `expected` is then
    // ignored.
    T got = T(42);
    EXPECT_EQ(Name(NumberText::Parse(text, got)), Name(status)) << "'" << text << "'";
    if (status == Status::Ok)
        EXPECT_EQ(Bits(got), Bits(expected)) << "'" << text << "' read as " << got << ", not " << expected;
    else
        EXPECT_EQ(got, T(42)) << "'" << text << "': a refused text must leave the value alone";
}

TEST(NumberTextTest, ReadsTheNumbersTheGameWritesOnEveryTarget) {
    ExpectParse<double>("0.25", Status::Ok, 0.25);
    ExpectParse<double>("-.5", Status::Ok, -0.5);
    ExpectParse<double>("5.", Status::Ok, 5.0);
    ExpectParse<double>("1e3", Status::Ok, 1000.0);
    ExpectParse<float>("0.1", Status::Ok, 0.1f);
    ExpectParse<float>("1e-45", Status::Ok, std::numeric_limits<float>::denorm_min());
    for (const char* bad : {"", " 1", "+1", "0x10", "1e", "1,5", "inf", "nan"}) ExpectParse<double>(bad, Status::Invalid);
    // The smallest double above zero is about 4.9e-324. 2e-324 is less than half of that and would
    // round to zero, which counts as out of range, just like too large a number.
    for (const char* huge : {"1e400", "2e-324"}) ExpectParse<double>(huge, Status::OutOfRange);
    ExpectParse<float>("3.5e38", Status::OutOfRange);
    ExpectParse<int>("-2147483648", Status::Ok, std::numeric_limits<int>::min());
    ExpectParse<int>("2147483648", Status::OutOfRange);
    // A minus sign is not part of an unsigned number's grammar, so this is Invalid and not
    // OutOfRange.
    ExpectParse<uint64_t>("-1", Status::Invalid);
    EXPECT_EQ(NumberText::Shortest(0.1f), "0.1");
    EXPECT_EQ(NumberText::Shortest(1e20f), "1e+20");
    // The shorter form wins: "1e-04" has five characters, "0.0001" has six.
    EXPECT_EQ(NumberText::Shortest(0.0001f), "1e-04");
    // The nearest float to 123456789 is 123456792, and the whole number is written with that
    // float's exact digits.
    EXPECT_EQ(NumberText::Shortest(123456789.0f), "123456792");
    EXPECT_EQ(NumberText::Shortest(-0.0), "-0");
    EXPECT_EQ(NumberText::Shortest(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(NumberText::ShortestFixed(1e-5f), "0.00001");
    EXPECT_EQ(NumberText::ShortestFixed(1e20f), "100000002004087734272");
}

TEST(NumberTextTest, InfinityAndNotANumberAreRefused) {
    for (const auto& text : NOT_FINITE_TEXTS) {
        ExpectParse<double>(text, Status::Invalid);
        ExpectParse<float>(text, Status::Invalid);
    }
}

// The standard library's conversions are the reference where they exist (here, natively).
#if defined(__cpp_lib_to_chars)

template <class T>
void ExpectSameAsFromChars(const std::string& text) {
    T reference = T(42);
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, reference, std::chars_format::general);
    Status expected = Status::Ok;
    // Leftover text is tested before the range, so a number that is both too large and followed by
    // junk is Invalid. "1e" is Invalid too: from_chars reads the 1 and stops at the e, short of
    // the end.
    if (error == std::errc::invalid_argument || at != end)
        expected = Status::Invalid;
    else if (error == std::errc::result_out_of_range)
        expected = Status::OutOfRange;
    ExpectParse<T>(text, expected, reference);
}

template <class T>
std::vector<std::string> RandomDecimals(int count, uint32_t seed) {
    std::mt19937 random(seed);
    // A plain remainder instead of a standard distribution, whose results may differ between
    // libraries; the engine's sequence is fixed by the standard, so a seed gives the same texts
    // everywhere. `n` must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // Goes 30 past the largest decimal exponent, 338 for double and 68 for float, so that some
    // texts overflow and, with a minus sign, some underflow.
    const int maxExponent = std::numeric_limits<T>::max_exponent10 + 30;
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
        std::string s = pick(3) == 0 ? "-" : "";
        // No whole digits in a quarter of the texts, otherwise mostly 1 to 9 and now and then up
        // to 40, more than the type can hold exactly, to exercise rounding.
        const int whole = pick(4) == 0 ? 0 : 1 + pick(pick(5) == 0 ? 40 : 9);
        for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + pick(10));
        // Without whole digits the point and at least one fraction digit are forced, since "."
        // alone is no number. With whole digits the fraction may be empty, which gives forms like
        // "5.".
        if (pick(2) == 0 || whole == 0) {
            s += '.';
            const int fraction = (whole == 0 ? 1 : 0) + pick(pick(5) == 0 ? 40 : 9);
            for (int i = 0; i < fraction; ++i) s += static_cast<char>('0' + pick(10));
        }
        if (pick(2) == 0) {
            s += pick(2) == 0 ? 'e' : 'E';
            const int sign = pick(3);
            if (sign == 1) s += '-';
            if (sign == 2) s += '+';
            s += std::to_string(pick(maxExponent + 1));
        }
        // Now and then a stray character where the grammar allows none.
        if (pick(20) == 0) s.insert(static_cast<size_t>(pick(static_cast<int>(s.size()) + 1)), 1, " +.ex,"[pick(6)]);
        out.push_back(s);
    }
    return out;
}

TEST(NumberTextTest, ReadsExactlyWhatFromCharsReads) {
    // The infinity and NaN texts must stay out of this list: from_chars accepts them, so the
    // reference would expect Ok where Parse refuses.
    for (const auto& text : EDGE_TEXTS) {
        ExpectSameAsFromChars<double>(text);
        ExpectSameAsFromChars<float>(text);
    }
    for (const auto& text : RandomDecimals<double>(20000, 7)) ExpectSameAsFromChars<double>(text);
    for (const auto& text : RandomDecimals<float>(20000, 8)) ExpectSameAsFromChars<float>(text);
}

template <class T>
void ExpectSameAsFromCharsInteger(const std::string& text) {
    T reference = T(42);
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, reference);
    Status expected = Status::Ok;
    // "99999999999999999999999x" needs this order: from_chars reports a range error but stops at
    // the x, so the text is Invalid.
    if (error == std::errc::invalid_argument || at != end)
        expected = Status::Invalid;
    else if (error == std::errc::result_out_of_range)
        expected = Status::OutOfRange;
    ExpectParse<T>(text, expected, reference);
}

TEST(NumberTextTest, ReadsIntegersAsFromCharsDoes) {
    // Each limit appears with its neighbour one step outside. 2147483648 is too large for int but
    // fits int64_t, and 9223372036854775808 fits only uint64_t.
    const std::vector<std::string> texts = {
        "0", "-0", "7", "-7", "007", "", "-", "+1", " 1", "1 ", "1.0", "1e3", "0x10", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "18446744073709551615", "18446744073709551616", "99999999999999999999999x"};
    for (const auto& text : texts) {
        ExpectSameAsFromCharsInteger<int>(text);
        ExpectSameAsFromCharsInteger<int64_t>(text);
        ExpectSameAsFromCharsInteger<uint64_t>(text);
    }
}

template <class T>
void ExpectSameAsToChars(T value) {
    // Fixed form is the long one: the largest double has 309 digits before the point, and the
    // smallest needs over 300 zeros after it.
    char text[1200];
    auto plain = std::to_chars(text, text + sizeof text, value);
    ASSERT_EQ(plain.ec, std::errc());
    // to_chars writes no terminating zero, so the text ends at `ptr`. It is copied and compared
    // before the fixed form reuses the buffer.
    EXPECT_EQ(NumberText::Shortest(value), std::string(text, plain.ptr)) << Bits(value);
    auto fixed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    ASSERT_EQ(fixed.ec, std::errc());
    EXPECT_EQ(NumberText::ShortestFixed(value), std::string(text, fixed.ptr)) << Bits(value);
}

template <class T, class Word>
void ExpectSameAsToCharsOnRandomBits(int count, uint32_t seed) {
    std::mt19937_64 random(seed);
    for (int k = 0; k < count; ++k) {
        // Random bits, not random values, spread the cases over all exponents and also hit
        // subnormals, infinities and NaNs. Word must be as wide as T; for float the low 32 bits of
        // each draw are kept.
        const Word word = static_cast<Word>(random());
        T value;
        std::memcpy(&value, &word, sizeof value);
        ExpectSameAsToChars(value);
    }
}

TEST(NumberTextTest, WritesWhatToCharsWrites) {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    for (float v : {0.0f, -0.0f, 0.1f, 24.0f, 12.5f, 1e-4f, 1e-5f, 1e5f, 1e7f, 1234567.0f, 123456789.0f, 16777216.0f,
                    16777217.0f, 1e15f, 1e16f, 1e20f, 1e30f, F::max(), F::lowest(), F::min(), F::denorm_min(),
                    F::infinity(), -F::infinity(), F::quiet_NaN(), -F::quiet_NaN(), 540.0f, 960.0f, 0.5625f})
        ExpectSameAsToChars(v);
    for (double v : {0.0, -0.0, 0.1, 1e21, 1e22, 1e23, 9007199254740993.0, 1e300, D::max(), D::min(),
                     D::denorm_min(), D::infinity(), D::quiet_NaN(), 100000.0, 1234567.125})
        ExpectSameAsToChars(v);
    ExpectSameAsToCharsOnRandomBits<float, uint32_t>(100000, 11);
    ExpectSameAsToCharsOnRandomBits<double, uint64_t>(30000, 12);
    // Small whole numbers and short decimals, the values a player sees.
    for (int i = -2000; i <= 2000; ++i) {
        // Eighths are exact in binary, as in 0.125, while most multiples of 0.01f are not. The
        // thousands below cross the point where the exponent form gets shorter: 100000 becomes
        // "1e+05".
        ExpectSameAsToChars(static_cast<float>(i) / 8.0f);
        ExpectSameAsToChars(static_cast<float>(i) * 0.01f);
        ExpectSameAsToChars(static_cast<double>(i) * 1000.0);
    }
}

#endif  // __cpp_lib_to_chars

// A locale whose decimal mark is a comma: one the machine has, else one built for this test in
// `dir` (found through LOCPATH). Empty when neither can be had.
std::string CommaLocale(const std::filesystem::path& dir) {
    // A successful call also switches LC_NUMERIC, so the locale is already in force on return and
    // the caller has to restore it.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) return name;
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    // Tells setlocale where to find the locale just built. It stays set for the whole process
    // until the caller puts the old value back.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") ? "de_DE.UTF-8" : "";
}

TEST(NumberTextTest, TheCLocaleOfTheProcessChangesNothing) {
    struct Results {
        std::vector<Status> status;
        std::vector<double> values;
        std::vector<std::string> texts;
    };
    // Pushes two entries per text, the double at 2 * i and the float at 2 * i + 1, which is why
    // the checks below look up EDGE_TEXTS[i / 2]. A refused text records 0.
    auto run = [] {
        Results r;
        for (const auto& text : EDGE_TEXTS) {
            double d = 0.0;
            float f = 0.0f;
            r.status.push_back(NumberText::Parse(text, d));
            r.status.push_back(NumberText::Parse(text, f));
            r.values.push_back(d);
            r.values.push_back(f);
        }
        for (double v : {0.5, -1234.25, 1e-7, 6.02e23}) {
            r.texts.push_back(NumberText::Shortest(v));
            r.texts.push_back(NumberText::ShortestFixed(static_cast<float>(v)));
        }
        return r;
    };
    const Results before = run();

    // Copied at once, because a later setlocale call may overwrite the string this returns. The
    // LOCPATH value is copied for the same reason; its pointer later serves only to tell unset
    // from set.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* savedPath = std::getenv("LOCPATH");
    const std::string savedLocPath = savedPath ? savedPath : "";
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("marimo-locale-" + std::to_string(::getpid()));
    const std::string comma = CommaLocale(dir);
    // A locale's name does not prove its decimal mark, so the mark in force is checked. Without a
    // comma the first results stand in until the skip below.
    const bool commaMark = !comma.empty() && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    const Results during = commaMark ? run() : before;
    // Restored before the first check, since ASSERT and GTEST_SKIP return from the test and would
    // leave later tests with the comma.
    std::setlocale(LC_ALL, saved.c_str());
    if (savedPath)
        setenv("LOCPATH", savedLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed cleanup cannot fail the test.
    std::filesystem::remove_all(dir, ignored);
    if (!commaMark) GTEST_SKIP() << "no locale with a comma decimal mark can be had here (localedef failed)";

    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".") << "the test must leave the locale as it was";
    ASSERT_EQ(during.status.size(), before.status.size());
    for (size_t i = 0; i < before.status.size(); ++i) {
        EXPECT_EQ(Name(during.status[i]), Name(before.status[i])) << EDGE_TEXTS[i / 2];
        EXPECT_EQ(Bits(during.values[i]), Bits(before.values[i])) << EDGE_TEXTS[i / 2];
    }
    EXPECT_EQ(during.texts, before.texts);
    // Looks up where ".5" stands, now index 5, so its double is values[10]. Comparing the runs
    // alone would miss a mistake made in both; this checks one known value.
    const size_t half = static_cast<size_t>(std::find(EDGE_TEXTS.begin(), EDGE_TEXTS.end(), ".5") - EDGE_TEXTS.begin());
    EXPECT_EQ(during.values[2 * half], 0.5);  // read as a half, not refused for its point
}

}  // namespace
}  // namespace marimo
