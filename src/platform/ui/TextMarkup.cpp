/*
 * Scans the text once, holding a stack of open sizes and a buffer of characters not yet placed in
 * a run. A valid tag or a newline first flushes the buffer at the size in force, then changes the
 * stack or starts a line. Stripping tags reuses the same parse and joins the runs, so both agree
 * on what counts as markup.
 */
#include "platform/ui/TextMarkup.h"

#include <cmath>

#include "platform/core/NumberText.h"

namespace marimo {

namespace {

// Reads "<size=N>" at `i`; the number may have a fraction.
bool ReadOpenTag(std::string_view s, size_t i, float& size, size_t& end) {
    constexpr std::string_view kOpen = "<size=";
    if (s.substr(i, kOpen.size()) != kOpen) return false;
    size_t close = s.find('>', i + kOpen.size());
    if (close == std::string_view::npos) return false;
    // For "<size=1.5>" at 0 the '>' is at 9, so the number is the 3 characters from 6 and `end`
    // becomes 10.
    std::string_view number = s.substr(i + kOpen.size(), close - i - kOpen.size());
    if (number.empty()) return false;
    float v = 0.0f;
    if (NumberText::Parse(number, v) != NumberText::Status::Ok || !std::isfinite(v) || v <= 0.0f) return false;
    size = v;
    end = close + 1;
    return true;
}

}  // namespace

std::vector<TextLine> TextMarkup::Parse(std::string_view s, float baseSize) {
    constexpr std::string_view kClose = "</size>";
    std::vector<TextLine> lines(1);
    // The base size stays at the bottom: a closing tag pops only when more than one size is held.
    // Newlines leave the stack alone, so an open size carries on to the next line.
    std::vector<float> sizes = {baseSize};
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        auto& runs = lines.back().runs;
        // Text of equal size joins the previous run: "a<size=20></size>b" gives one run, "ab".
        if (!runs.empty() && runs.back().size == sizes.back())
            runs.back().text += pending;
        else
            runs.push_back({pending, sizes.back()});
        pending.clear();
    };

    for (size_t i = 0; i < s.size();) {
        float size;
        size_t end;
        if (s[i] == '<' && ReadOpenTag(s, i, size, end)) {
            flush();
            sizes.push_back(size);
            i = end;
        } else if (s[i] == '<' && sizes.size() > 1 && s.substr(i, kClose.size()) == kClose) {
            flush();
            sizes.pop_back();
            i += kClose.size();
        } else if (s[i] == '\n') {
            flush();
            lines.emplace_back();
            ++i;
        } else {
            pending += s[i++];
        }
    }
    flush();
    return lines;
}

std::string TextMarkup::StripTags(std::string_view text) {
    std::string out;
    auto lines = Parse(text, 1.0f);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Newlines go between lines only, so a trailing newline in the text survives as an empty
        // last line.
        if (i) out += '\n';
        for (auto& run : lines[i].runs) out += run.text;
    }
    return out;
}

}  // namespace marimo
