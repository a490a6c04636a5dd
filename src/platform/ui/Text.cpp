/*
 * Turns marked-up text into a texture and draws it as a quad aligned within the element's
 * rectangle. Setters only store values; Draw notices changes by comparing a key built from the
 * inputs that shape the picture. When the key differs, the text is parsed, wrapped if needed,
 * rasterized and uploaded. PreferredSize follows the same steps for measuring, without touching
 * the cached picture.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdint>

#include "platform/ui/Canvas.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMarkup.h"
#include "platform/ui/TextRasterizer.h"
#include "platform/ui/TextWrap.h"

namespace marimo {

Text::Text() : font_(FontCache::DEFAULT_FONT) { SetRaycastTarget(false); }

void Text::SetText(std::string text) { text_ = std::move(text); }

void Text::SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }

void Text::SetFont(std::string file) { font_ = std::move(file); }

// Replaces whatever file SetFont chose, so the later of the two calls wins.
void Text::SetBold(bool bold) { font_ = bold ? FontCache::BOLD_FONT : FontCache::DEFAULT_FONT; }

glm::vec2 Text::PreferredSize() const {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    const float ppu = canvas && canvas->PixelsPerUnit().y > 0.0f ? canvas->PixelsPerUnit().y : 1.0f;
    // The small addition keeps a product such as 299.9995 at 300 pixels instead of dropping to
    // 299. Zero means no wrapping, which also applies to an element less than a pixel wide.
    const float wrapWidth =
        horizontalOverflow_ == WrapMode::Wrap ? std::floor(Rect().Rect().width * ppu + 1e-3f) : 0.0f;
    std::vector<TextLine> lines = TextMarkup::Parse(text_, float(fontSize_));
    if (wrapWidth > 0.0f)
        lines = TextWrap::Wrap(lines, wrapWidth, [&](std::string_view run, float size) {
            return TextRasterizer::RunWidth(run, size, font_, ppu);
        });
    const TextImage image = TextRasterizer::Render(lines, font_, ppu, TextRasterizer::LineAlign::Center);
    return glm::vec2(image.width, image.height) / ppu;
}

void Text::Draw(const UIDrawContext& ctx) {
    float ppu = ctx.canvas.PixelsPerUnit().y;
    if (ppu <= 0.0f) return;
    // Relies on Anchor being declared row by row, three to a row: MiddleRight is 5, giving column
    // 2 and row 1.
    int column = static_cast<int>(alignment_) % 3;
    int row = static_cast<int>(alignment_) / 3;

    UIRect r = Rect().Rect();
    // Whole pixels, so layout jitter below a pixel does not remake the picture.
    float wrapWidth = horizontalOverflow_ == WrapMode::Wrap ? std::floor(r.width * ppu + 1e-3f) : 0.0f;

    // The device is part of the key: a texture belongs to the device that made it.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&ctx.graphics)) + '\x1f' + font_ + '\x1f' +
                      std::to_string(fontSize_) + '\x1f' + std::to_string(ppu) + '\x1f' +
                      std::to_string(column) + '\x1f' + std::to_string(wrapWidth) + '\x1f' + text_;
    // The row and colour are left out of the key because they affect only the quad below. The key
    // is stored even for an empty picture, so blank text is not rasterized again each frame.
    if (key != cachedKey_) {
        cachedKey_ = key;
        texture_.reset();
        renderedSize_ = {0.0f, 0.0f};
        auto align = column == 0 ? TextRasterizer::LineAlign::Left
                     : column == 1 ? TextRasterizer::LineAlign::Center
                                   : TextRasterizer::LineAlign::Right;
        std::vector<TextLine> lines = TextMarkup::Parse(text_, float(fontSize_));
        if (wrapWidth > 0.0f)
            lines = TextWrap::Wrap(lines, wrapWidth, [&](std::string_view run, float size) {
                return TextRasterizer::RunWidth(run, size, font_, ppu);
            });
        TextImage image = TextRasterizer::Render(lines, font_, ppu, align);
        ++renderCount_;
        if (!image.Empty()) {
            texture_ = ctx.graphics.CreateTexture(image.width, image.height, image.rgba);
            renderedSize_ = glm::vec2(image.width, image.height) / ppu;
        }
    }
    if (!texture_) return;
    Color color = DrawColor(ctx.alpha);
    if (color.a <= 0.0f) return;

    glm::vec2 size = renderedSize_;
    // The picture keeps its own size and may extend past the rectangle. Right-aligned in a
    // rectangle from -100 to 100, a picture 60 wide starts at 40.
    float x = column == 0 ? r.XMin() : column == 1 ? r.Center().x - size.x * 0.5f : r.XMax() - size.x;
    float y = row == 0 ? r.YMax() - size.y : row == 1 ? r.Center().y - size.y * 0.5f : r.YMin();
    glm::vec2 bl(x, y), tl(x, y + size.y), tr(x + size.x, y + size.y), br(x + size.x, y);
    // Texture v runs downwards while layer y runs up, so the top corners take v 0.
    std::vector<Vertex> v = {{ctx.ToScreen(tl), color, {0, 0}}, {ctx.ToScreen(tr), color, {1, 0}},
                             {ctx.ToScreen(br), color, {1, 1}}, {ctx.ToScreen(bl), color, {0, 1}}};
    ctx.graphics.DrawGeometry(texture_.get(), v, {0, 1, 2, 0, 2, 3});
}

}  // namespace marimo
