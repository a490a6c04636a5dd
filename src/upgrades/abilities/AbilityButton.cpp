#include "upgrades/abilities/AbilityButton.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

namespace marimo {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Whether every word, on a line of its own, is no wider than `width` at the text's size now.
bool WordsFit(Text& text, const std::vector<std::string>& words, float width) {
    const std::string content = text.GetText();
    const Text::WrapMode mode = text.HorizontalOverflow();
    text.SetHorizontalOverflow(Text::WrapMode::Overflow);
    bool fits = true;
    for (const std::string& word : words) {
        text.SetText(word);
        if (text.PreferredSize().x > width) {
            fits = false;
            break;
        }
    }
    text.SetText(content);
    text.SetHorizontalOverflow(mode);
    return fits;
}

}  // namespace

int AbilityButton::FitCardText(Text& text, const std::string& content, int designerSize) {
    text.SetFontSize(designerSize);
    text.SetText(content);
    const glm::vec2 box = text.Rect().Size();
    const int floor = designerSize * 6 / 10;
    const std::vector<std::string> words = Words(content);
    // A card is narrow: a long word would be split between letters sooner than the lines
    // overflow, so the size also steps down until the longest word stands whole.
    for (;;) {
        TextFit::ShrinkToBox(text, box, floor);
        if (text.FontSize() <= floor || WordsFit(text, words, box.x)) break;
        text.SetFontSize(text.FontSize() - 2);
    }
    return text.FontSize();
}

void AbilityButton::Initialize(const std::string& title, const std::string& desc, const std::string& icon,
                               std::function<void()> clicked, std::function<void()> available) {
    // A card's texts fit the card in any language, at any text size and on any screen: from the
    // designer's size they step down until they do, measured at the screen's own scale.
    auto fit = [](Text* text, const std::string& content, int& baseSize) {
        if (!text) return;
        if (baseSize == 0) baseSize = text->FontSize();
        FitCardText(*text, content, baseSize);
    };
    fit(_title.Get(), title, titleSize_);
    fit(_desc.Get(), desc, descSize_);
    if (GameObject* mark = _notInSquadMark.Get())
        if (Text* note = mark->GetComponentInChildren<Text>()) fit(note, note->GetText(), noteSize_);
    if (Image* i = _icon.Get()) i->SetSpriteName(icon);
    onClicked = std::move(clicked);
    checkAvailable = std::move(available);
}

void AbilityButton::_OnClick() {
    // A copy: the call removes this button, and with it these members at the end of the frame.
    if (auto call = onClicked) call();
}

}  // namespace marimo
