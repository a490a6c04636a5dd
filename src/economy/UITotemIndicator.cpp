/*
 * Shows or hides the objects that tell a base's progress, as TotemBase::Update asks each frame.
 */
#include "economy/UITotemIndicator.h"

#include "platform/core/GameObject.h"

namespace marimo {

void UITotemIndicator::SetActive(bool active) {
    for (auto& object : _incompleteObjects)
        if (auto* o = object.Get()) o->SetActive(active);
}

void UITotemIndicator::SetRestHint(bool shown) {
    // Compared first because the request repeats each frame.
    if (GameObject* hint = _restHint.Get(); hint && hint->ActiveSelf() != shown) hint->SetActive(shown);
}

}  // namespace marimo
