#pragma once
// Renders lines of sized runs (see TextMarkup) into one white RGBA image whose alpha is the
// glyph coverage; the caller tints it. Runs of one line share a baseline. Needs no renderer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TextMarkup.h"

namespace marimo {

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // row-major, 4 bytes a pixel

    bool Empty() const { return width == 0 || height == 0; }
};

class TextRasterizer {
public:
    enum class LineAlign { Left, Center, Right };

    // Sizes are in layer units; `pixelsPerUnit` turns them into font pixel sizes. Throws
    // std::runtime_error naming the font when it cannot be opened.
    // Width in pixels of one run as Render draws it; wrapping measures with it so lines fit.
    static float RunWidth(std::string_view text, float size, const std::string& fontFile, float pixelsPerUnit);
    static TextImage Render(const std::vector<TextLine>& lines, const std::string& fontFile, float pixelsPerUnit,
                            LineAlign align);
};

}  // namespace marimo
