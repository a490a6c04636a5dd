/*
 * Shrinks a text's font in steps of two until its measured size fits a width or a box; the button
 * variant derives its limits and hands the label to the one-line fit.
 */
#include "platform/ui/TextFit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace marimo {

int TextFit::ShrinkToWidth(Text& text, float width, int minSize) {
    text.SetHorizontalOverflow(Text::WrapMode::Overflow);
    while (text.FontSize() > minSize && text.PreferredSize().x > width) text.SetFontSize(text.FontSize() - 2);
    return text.FontSize();
}

int TextFit::ShrinkToBox(Text& text, glm::vec2 box, int minSize) {
    text.SetHorizontalOverflow(Text::WrapMode::Wrap);
    // Measured afresh before each step, since a smaller font can also move the line breaks.
    auto fits = [&] {
        const glm::vec2 s = text.PreferredSize();
        return s.x <= box.x && s.y <= box.y;
    };
    while (text.FontSize() > minSize && !fits()) text.SetFontSize(text.FontSize() - 2);
    return text.FontSize();
}

// A 200 by 40 button gives its label 200 - 20 = 180 of width, and a label of size 30 gets 18 as
// its minimum.
void TextFit::FitLabel(Button& button) {
    const auto* rect = button.gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const glm::vec2 size = rect->SizeDelta();
    for (Transform* child : button.transform().Children())
        if (child->gameObject().Name() == "Label")
            if (Text* label = child->gameObject().GetComponent<Text>())
                ShrinkToWidth(*label, size.x - size.y * 0.5f, label->FontSize() * 6 / 10);
}

}  // namespace marimo
