#pragma once
// A text drawn with SDL_ttf over the element's rectangle. The content may hold `<size=N>` ...
// `</size>` markup (N in layer units, like the font size). The rendered picture is cached and
// made again only when the content, the size, the font, the screen scale, the alignment or (when
// wrapping) the element's width changes.
// By default lines wrap inside the element's width (see TextWrap), so a description set into a
// panel stays in it; `Overflow` keeps each line whole however wide it gets.
// Texts are not hit by presses unless `raycastTarget` is switched on, so HUD labels over the
// play area never swallow a press.

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace marimo {

class Text : public Graphic {
public:
    enum class WrapMode { Wrap, Overflow };
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Text();

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    // A file in the fonts folder.
    const std::string& Font() const { return font_; }
    void SetFont(std::string file);
    void SetBold(bool bold);
    Anchor Alignment() const { return alignment_; }
    void SetAlignment(Anchor a) { alignment_ = a; }
    WrapMode HorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(WrapMode mode) { horizontalOverflow_ = mode; }

    // The size of the last rendered picture in layer units (zero before the first draw).
    glm::vec2 RenderedSize() const { return renderedSize_; }
    // The size the content takes when drawn now, in layer units, laid out as Draw does (wrapped
    // at the element's width unless Overflow), at the scale of the canvas above it (1 without
    // one). For fitting a panel to a text before it is drawn. Throws std::runtime_error naming
    // the font when it cannot be opened.
    glm::vec2 PreferredSize() const;
    // How many times the picture was made (tests check the cache).
    int RenderCount() const { return renderCount_; }

    void Draw(const UIDrawContext& context) override;

private:
    std::string text_;
    int fontSize_ = 40;
    std::string font_;
    Anchor alignment_ = Anchor::MiddleCenter;
    WrapMode horizontalOverflow_ = WrapMode::Wrap;

    std::shared_ptr<Texture> texture_;
    std::string cachedKey_;
    glm::vec2 renderedSize_{0.0f};
    int renderCount_ = 0;
};

}  // namespace marimo
