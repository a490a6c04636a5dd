/*
 * Draws text in two passes. The first renders each run into its own SDL surface and works out the
 * width, ascent and descent of every line; the second copies the alpha of those surfaces into one
 * image, placing lines by the alignment and runs by the baseline. RunWidth uses the same font
 * cache and the same rounding of sizes as Render, which keeps measured and drawn widths
 * comparable.
 */
#include "platform/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ui/FontCache.h"

namespace marimo {

namespace {

struct RenderedRun {
    SDL_Surface* surface = nullptr;  // RGBA32, or null for an empty run
    int ascent = 0;
};

// Ascent and descent are the largest among the runs, so the tallest font sets the height of the
// line.
struct RenderedLine {
    std::vector<RenderedRun> runs;
    int width = 0;
    int ascent = 0;
    int descent = 0;  // below the baseline, positive
};

// Rounds to the nearest whole pixel size: 15 units at 1.5 pixels per unit is 22.5 and becomes 23.
// The floor of 1 keeps a tiny size from asking for a font of zero pixels.
int PixelSize(float size, float pixelsPerUnit) { return std::max(1, int(std::lround(size * pixelsPerUnit))); }

}  // namespace

float TextRasterizer::RunWidth(std::string_view text, float size, const std::string& fontFile, float pixelsPerUnit) {
    if (text.empty()) return 0.0f;
    TTF_Font* font = FontCache::Get(fontFile, PixelSize(size, pixelsPerUnit));
    int w = 0, h = 0;
    // The view need not end in a null character, so a std::string copy is made for the C call.
    if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0)
        throw std::runtime_error(std::string("TextRasterizer: cannot measure text: ") + TTF_GetError());
    return float(w);
}

TextImage TextRasterizer::Render(const std::vector<TextLine>& lines, const std::string& fontFile, float pixelsPerUnit,
                                 LineAlign align) {
    std::vector<RenderedLine> rendered;
    auto release = [&] {
        for (auto& line : rendered)
            for (auto& run : line.runs) SDL_FreeSurface(run.surface);
    };
    int width = 0, height = 0;
    try {
        float lastSize = 0.0f;
        for (const TextLine& line : lines) {
            RenderedLine out;
            for (const TextRun& run : line.runs) {
                TTF_Font* font = FontCache::Get(fontFile, PixelSize(run.size, pixelsPerUnit));
                // Kept across lines so that a later blank line can borrow it; blank lines before
                // the first run find it at 0 and get no height.
                lastSize = run.size;
                out.ascent = std::max(out.ascent, TTF_FontAscent(font));
                // SDL_ttf reports the descent as a negative number, so it is negated here.
                out.descent = std::max(out.descent, -TTF_FontDescent(font));
                RenderedRun r;
                r.ascent = TTF_FontAscent(font);
                if (!run.text.empty()) {
                    SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
                    if (!s) throw std::runtime_error(std::string("TextRasterizer: cannot render text: ") + TTF_GetError());
                    // RGBA32 fixes the byte order in memory as R, G, B, A on every platform, which
                    // is why the copy below can read alpha at byte 3.
                    r.surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                    SDL_FreeSurface(s);
                    if (!r.surface) throw std::runtime_error(std::string("TextRasterizer: ") + SDL_GetError());
                    out.width += r.surface->w;
                }
                out.runs.push_back(r);
            }
            if (line.runs.empty() && lastSize > 0.0f) {
                // A blank line keeps the height of the text before it.
                TTF_Font* font = FontCache::Get(fontFile, PixelSize(lastSize, pixelsPerUnit));
                out.ascent = TTF_FontAscent(font);
                out.descent = -TTF_FontDescent(font);
            }
            width = std::max(width, out.width);
            height += out.ascent + out.descent;
            rendered.push_back(std::move(out));
        }
    } catch (...) {
        release();
        throw;
    }

    TextImage image;
    // Text without visible extent, such as only blank lines, gives an image for which Empty() is
    // true.
    if (width == 0 || height == 0) {
        release();
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * height * 4, 0);
    int y = 0;
    for (const RenderedLine& line : rendered) {
        int x = align == LineAlign::Left ? 0 : align == LineAlign::Center ? (width - line.width) / 2 : width - line.width;
        int baseline = y + line.ascent;
        for (const RenderedRun& run : line.runs) {
            if (!run.surface) continue;
            SDL_Surface* s = run.surface;
            SDL_LockSurface(s);
            // A run with ascent 20 in a line with ascent 30 starts 10 rows below the top of the
            // line, so both sit on one baseline.
            int top = baseline - run.ascent;
            for (int sy = 0; sy < s->h; ++sy) {
                int dy = top + sy;
                if (dy < 0 || dy >= height) continue;
                // Rows are stepped by pitch and not by width, since SDL may pad them.
                const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + sy * s->pitch;
                for (int sx = 0; sx < s->w; ++sx) {
                    int dx = x + sx;
                    if (dx < 0 || dx >= width) continue;
                    uint8_t* d = &image.rgba[(size_t(dy) * width + dx) * 4];
                    float a = src[sx * 4 + 3] / 255.0f, under = d[3] / 255.0f;
                    d[0] = d[1] = d[2] = 255;
                    // Coverage is combined instead of overwritten, so glyph rows that reach into a
                    // neighbouring line do not erase it: 128 over 128 gives 192.
                    d[3] = uint8_t(std::lround((a + under * (1.0f - a)) * 255.0f));
                }
            }
            SDL_UnlockSurface(s);
            x += s->w;
        }
        y += line.ascent + line.descent;
    }
    release();
    return image;
}

}  // namespace marimo
