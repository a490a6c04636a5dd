#include "upgrades/abilities/AbilityButton.h"

#include <utility>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

namespace marimo {

void AbilityButton::Initialize(const std::string& title, const std::string& desc, const std::string& icon,
                               std::function<void()> clicked, std::function<void()> available) {
    // A card's texts fit the card in any language and at any text size: from the designer's
    // size they step down until they do.
    auto fit = [](Text* text, const std::string& content, int& baseSize) {
        if (!text) return;
        if (baseSize == 0) baseSize = text->FontSize();
        text->SetFontSize(baseSize);
        text->SetText(content);
        TextFit::ShrinkToBox(*text, text->Rect().Size(), baseSize * 6 / 10);
    };
    fit(_title.Get(), title, titleSize_);
    fit(_desc.Get(), desc, descSize_);
    if (Image* i = _icon.Get()) i->SetSpriteName(icon);
    onClicked = std::move(clicked);
    checkAvailable = std::move(available);
}

void AbilityButton::_OnClick() {
    // A copy: the call removes this button, and with it these members at the end of the frame.
    if (auto call = onClicked) call();
}

}  // namespace marimo
