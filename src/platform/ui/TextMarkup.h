#pragma once
// Splits a text with `<size=N>`...`</size>` markup into lines of runs, each run with the size it
// is drawn at. Tags nest; a tag that is not well formed (an unknown tag, a size that is not a
// positive number, a closing tag with nothing open) is kept as literal text.

#include <string>
#include <string_view>
#include <vector>

namespace marimo {

struct TextRun {
    std::string text;
    float size = 0.0f;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextLine {
    std::vector<TextRun> runs;  // may be empty for a blank line
};

class TextMarkup {
public:
    static std::vector<TextLine> Parse(std::string_view text, float baseSize);
    // The text with the markup taken out.
    static std::string StripTags(std::string_view text);
};

}  // namespace marimo
