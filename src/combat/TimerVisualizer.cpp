/*
 * Copies the linked timer's working flag and progress onto the UI in LateUpdate, reading both anew
 * through the shared handle.
 */
#include "combat/TimerVisualizer.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace marimo {

void TimerVisualizer::LateUpdate() {
    Image* image = _filledImage.Get();
    if (!linked_ || !image) return;
    GameObject* active = _activeObject.Get();
    if (!active) throw std::logic_error("TimerVisualizer on '" + gameObject().Name() + "' has no _activeObject");
    const bool working = linked_->NowWorking();
    // SetActive is called only when the state changes, not on every frame.
    if (active->ActiveSelf() != working) active->SetActive(working);
    image->SetFillAmount(linked_->Progress01());
}

}  // namespace marimo
