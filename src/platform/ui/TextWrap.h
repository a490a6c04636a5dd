#pragma once
// Breaks lines of sized runs (see TextMarkup) so that none is wider than a limit. Breaks fall at
// spaces, which are dropped there; a word wider than the limit alone is broken between
// characters (whole UTF-8 code points, at least one a line). Explicit lines stay apart, a size
// run may continue across a break, and spaces inside a line are kept. Widths come from the
// caller, so the layout works with any font or none.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/TextMarkup.h"

namespace marimo {

class TextWrap {
public:
    // Width of `text` drawn at `size`, in the same unit as the limit.
    using Measure = std::function<float(std::string_view text, float size)>;

    // A limit of zero or less (or not finite) leaves the lines as they are.
    static std::vector<TextLine> Wrap(const std::vector<TextLine>& lines, float maxWidth, const Measure& measure);
};

}  // namespace marimo
