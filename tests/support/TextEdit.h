#pragma once
// Breaking a good data text in one place, for the tables of broken-file cases.

#include <gtest/gtest.h>

#include <string>

namespace marimo::testing {

// `text` with its first `from` replaced by `to`; a `from` the text lacks fails the test (a case
// that changes nothing would pass for the wrong reason) and leaves the text as it was.
inline std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace marimo::testing
