#include "platform/ui/TextWrap.h"

#include <gtest/gtest.h>

#include <string>

namespace marimo {
namespace {

using Runs = std::vector<TextRun>;
using Lines = std::vector<Runs>;

// A monospaced stand-in for a font: every code point is a tenth of its size wide, so at the
// base size 10 one character is one unit.
float Monospace(std::string_view text, float size) {
    int codePoints = 0;
    for (char c : text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return codePoints * size / 10.0f;
}

Lines WrapText(const char* text, float maxWidth) {
    Lines out;
    for (const TextLine& line : TextWrap::Wrap(TextMarkup::Parse(text, 10), maxWidth, Monospace))
        out.push_back(line.runs);
    return out;
}

std::string Show(const Lines& lines) {
    std::string s;
    for (const Runs& line : lines) {
        s += '[';
        for (const TextRun& run : line) s += run.text + '@' + std::to_string(int(run.size)) + ' ';
        s += ']';
    }
    return s;
}

TEST(TextWrapTest, BreaksFallAtSpacesOrInsideOverlongWords) {
    struct Case {
        const char* text;
        float width;
        Lines expected;
    } cases[] = {
        // Plain text: greedy, the spaces at a break are dropped, spaces inside a line kept.
        {"the quick brown fox", 10, {{{"the quick", 10}}, {{"brown fox", 10}}}},
        {"abc def", 7, {{{"abc def", 10}}}},  // an exact fit stays on one line
        {"abc def", 6, {{{"abc", 10}}, {{"def", 10}}}},
        {"abc   def", 5, {{{"abc", 10}}, {{"def", 10}}}},
        {"a  b", 10, {{{"a  b", 10}}}},
        {"ab  ", 2, {{{"ab", 10}}}},  // trailing spaces that overflow go
        // Markup: a size run continues across a break and keeps its size on both lines.
        {"<size=20>ab cd</size>", 5, {{{"ab", 20}}, {{"cd", 20}}}},
        {"a<size=20>b c</size>d", 4, {{{"a", 10}, {"b", 20}}, {{"c", 20}, {"d", 10}}}},
        {"ab <size=20>cd</size>", 7, {{{"ab ", 10}, {"cd", 20}}}},
        {"ab <size=20>cd</size>", 6, {{{"ab", 10}}, {{"cd", 20}}}},
        // Explicit breaks stay, blank lines included, and each line wraps on its own.
        {"ab cd\nef gh", 3, {{{"ab", 10}}, {{"cd", 10}}, {{"ef", 10}}, {{"gh", 10}}}},
        {"a\n\nb", 5, {{{"a", 10}}, {}, {{"b", 10}}}},
        // A word wider than the line is cut between characters; its rest may share a line.
        {"abcdefgh", 3, {{{"abc", 10}}, {{"def", 10}}, {{"gh", 10}}}},
        {"xy abcdefgh z", 4, {{{"xy", 10}}, {{"abcd", 10}}, {{"efgh", 10}}, {{"z", 10}}}},
        {"abcdef gh", 5, {{{"abcde", 10}}, {{"f gh", 10}}}},
        {"<size=20>abc</size>de", 5, {{{"ab", 20}}, {{"c", 20}, {"de", 10}}}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, {{{"\xC3\xA9\xC3\xA9", 10}}, {{"\xC3\xA9", 10}}}},  // whole code points
        {"ab", 0.5f, {{{"a", 10}}, {{"b", 10}}}},  // narrower than a character: one a line
        // Empty text and texts without a usable limit.
        {"", 5, {{}}},
        {"   ", 1, {{}}},
        {"the quick brown fox", 0, {{{"the quick brown fox", 10}}}},
    };
    for (const Case& c : cases) {
        Lines got = WrapText(c.text, c.width);
        EXPECT_EQ(got, c.expected) << '"' << c.text << "\" in " << c.width << ": " << Show(got);
    }
}

TEST(TextWrapTest, NoWrappedLineIsWiderThanTheLimit) {
    const char* text = "Squad members <size=14>heal</size> a little each time the marimo rolls over a flower, "
                       "and <size=30>twice as much</size> when it rains.\nUnbreakable:aaaaaaaaaaaaaaaaaaaaaaaa";
    for (float width : {6.0f, 11.0f, 17.0f, 40.0f}) {
        auto lines = TextWrap::Wrap(TextMarkup::Parse(text, 10), width, Monospace);
        std::string joined;
        for (const TextLine& line : lines) {
            float w = 0.0f;
            for (const TextRun& run : line.runs) {
                w += Monospace(run.text, run.size);
                joined += run.text;
            }
            EXPECT_LE(w, width) << Show({line.runs});
        }
        // Only spaces at breaks and the explicit break are gone.
        std::string expected, original = TextMarkup::StripTags(text);
        for (char c : original)
            if (c != ' ' && c != '\n') expected += c;
        std::string kept;
        for (char c : joined)
            if (c != ' ') kept += c;
        EXPECT_EQ(kept, expected) << width;
    }
}

}  // namespace
}  // namespace marimo
