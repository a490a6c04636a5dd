/*
 * Switches the objects that mark a base as incomplete on or off together.
 */
#include "economy/UITotemIndicator.h"

#include "platform/core/GameObject.h"

namespace marimo {

void UITotemIndicator::SetActive(bool active) {
    for (auto& object : _incompleteObjects)
        if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace marimo
