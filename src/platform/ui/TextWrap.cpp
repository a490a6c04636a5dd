/*
 * Wraps greedily, one explicit line at a time. Flatten cuts the runs into code points that
 * remember their size, Wrap moves a window of indexes over them word by word, and Build turns each
 * finished window back into runs. Every candidate window is rebuilt and measured from its start,
 * so the cost of a line grows faster than its length.
 */
#include "platform/ui/TextWrap.h"

#include <cmath>

namespace marimo {

namespace {

struct Glyph {
    // A view into the caller's text, valid only while the source lines live unchanged.
    std::string_view bytes;  // one code point, inside the source run
    float size = 0.0f;
};

std::vector<Glyph> Flatten(const TextLine& line) {
    std::vector<Glyph> glyphs;
    for (const TextRun& run : line.runs)
        for (size_t i = 0; i < run.text.size(); ++i) {
            // UTF-8 continuation bytes have the form 10xxxxxx and join the glyph before them, so
            // the two bytes C3 A9 make one glyph. A run that begins with such a byte starts a
            // glyph of its own.
            bool continuation = (static_cast<unsigned char>(run.text[i]) & 0xC0) == 0x80;
            if (continuation && i > 0)
                glyphs.back().bytes = std::string_view(glyphs.back().bytes.data(), glyphs.back().bytes.size() + 1);
            else
                glyphs.push_back({std::string_view(run.text).substr(i, 1), run.size});
        }
    return glyphs;
}

TextLine Build(const std::vector<Glyph>& glyphs, size_t begin, size_t end) {
    TextLine line;
    for (size_t i = begin; i < end; ++i) {
        if (line.runs.empty() || line.runs.back().size != glyphs[i].size) line.runs.push_back({"", glyphs[i].size});
        line.runs.back().text += glyphs[i].bytes;
    }
    return line;
}

}  // namespace

std::vector<TextLine> TextWrap::Wrap(const std::vector<TextLine>& lines, float maxWidth, const Measure& measure) {
    // Written as a negation so that NaN is caught too.
    if (!(maxWidth > 0.0f) || !std::isfinite(maxWidth)) return lines;
    std::vector<TextLine> out;
    for (const TextLine& line : lines) {
        std::vector<Glyph> g = Flatten(line);
        size_t n = g.size();
        if (n == 0) {
            out.emplace_back();
            continue;
        }
        auto isSpace = [&](size_t k) { return g[k].bytes == " "; };
        // Measured run by run, as the rasterizer draws them.
        auto fits = [&](size_t begin, size_t end) {
            float width = 0.0f;
            for (const TextRun& run : Build(g, begin, end).runs) width += measure(run.text, run.size);
            return width <= maxWidth;
        };

        size_t firstOut = out.size();
        size_t start = 0, end = 0;  // the current line holds [start, end)
        for (size_t i = 0; i < n;) {
            size_t wordStart = i;
            while (wordStart < n && isSpace(wordStart)) ++wordStart;
            size_t wordEnd = wordStart;
            while (wordEnd < n && !isSpace(wordEnd)) ++wordEnd;
            // The window runs through the spaces before the word, so they count towards the width.
            if (fits(start, wordEnd)) {
                end = i = wordEnd;
                continue;
            }
            if (wordStart == wordEnd) break;  // trailing spaces that do not fit are dropped
            if (end > start) {
                out.push_back(Build(g, start, end));
                // The next line starts at the word itself, which drops the spaces at the break.
                start = end = i = wordStart;
                continue;
            }
            // Alone on its line and still too wide: break between characters.
            size_t cut = start + 1;
            while (cut < wordEnd && fits(start, cut + 1)) ++cut;
            // With a limit of 3 and every character 1 wide, "ab cdefg" becomes "ab", "cde" and
            // "fg". The cut starts one glyph in, so the loop advances even when a single glyph is
            // too wide.
            out.push_back(Build(g, start, cut));
            while (cut < n && isSpace(cut)) ++cut;
            start = end = i = cut;
        }
        // The second test keeps a line of nothing but spaces that do not fit as one blank line
        // instead of losing it.
        if (end > start || out.size() == firstOut) out.push_back(Build(g, start, end));
    }
    return out;
}

}  // namespace marimo
