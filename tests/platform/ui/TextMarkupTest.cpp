/*
 * Checks how TextMarkup::Parse cuts a string into lines and sized runs, given a base size for text
 * outside a tag. Bad tags have to come back as plain text, and StripTags has to leave only the
 * visible characters.
 */
#include "platform/ui/TextMarkup.h"

#include <gtest/gtest.h>

namespace marimo {
namespace {

using Runs = std::vector<TextRun>;

TEST(TextMarkupTest, SizeTagsSplitRunsAndNest) {
    struct Case {
        const char* text;
        Runs runs;  // of the single line
    } cases[] = {
        {"3", {{"3", 30}}},
        {"3<size=24>/8</size>", {{"3", 30}, {"/8", 24}}},
        {"12<size=12.5>/20</size>", {{"12", 30}, {"/20", 12.5f}}},
        {"a<size=10>b<size=20>c</size>d</size>e", {{"a", 30}, {"b", 10}, {"c", 20}, {"d", 10}, {"e", 30}}},
        {"<size=40>big", {{"big", 40}}},  // unclosed: to the end
        {"", {}},
    };
    for (const Case& c : cases) {
        auto lines = TextMarkup::Parse(c.text, 30);
        // Even empty text gives one line, with no runs in it, so the index below is valid.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].runs, c.runs) << c.text;
    }
}

TEST(TextMarkupTest, MalformedTagsStayLiteral) {
    const char* cases[] = {"a</size>b", "<size=>x", "<size=abc>x", "<size=-3>x", "<size=0>x", "<size=12", "<b>x</b>",
                           "1 < 2 > 0"};
    for (const char* text : cases) {
        auto lines = TextMarkup::Parse(text, 30);
        ASSERT_EQ(lines.size(), 1u) << text;
        ASSERT_EQ(lines[0].runs.size(), 1u) << text;
        // A stray closing tag may not split the text either: "a</size>b" stays one run at 30.
        EXPECT_EQ(lines[0].runs[0], (TextRun{text, 30})) << text;
    }
}

TEST(TextMarkupTest, NewlinesMakeLinesAndSizesCarryOver) {
    // The size opened just before the first newline adds no empty run to "top", yet makes "mid"
    // 20. After the closing tag, 30 holds again across the blank line.
    auto lines = TextMarkup::Parse("top<size=20>\nmid</size>\n\nend", 30);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].runs, (Runs{{"top", 30}}));
    EXPECT_EQ(lines[1].runs, (Runs{{"mid", 20}}));
    EXPECT_TRUE(lines[2].runs.empty());
    EXPECT_EQ(lines[3].runs, (Runs{{"end", 30}}));
    EXPECT_EQ(TextMarkup::StripTags("3<size=24>/8</size>"), "3/8");
}

}  // namespace
}  // namespace marimo
