#include "upgrades/abilities/AbilityButton.h"

#include <utility>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace marimo {

void AbilityButton::Initialize(const std::string& title, const std::string& desc, const std::string& icon,
                               std::function<void()> clicked, std::function<void()> available) {
    if (Text* t = _title.Get()) t->SetText(title);
    if (Text* d = _desc.Get()) d->SetText(desc);
    if (Image* i = _icon.Get()) i->SetSpriteName(icon);
    onClicked = std::move(clicked);
    checkAvailable = std::move(available);
}

void AbilityButton::_OnClick() {
    // A copy: the call removes this button, and with it these members at the end of the frame.
    if (auto call = onClicked) call();
}

}  // namespace marimo
