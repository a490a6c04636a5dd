#include "platform/ui/TapArea.h"

namespace marimo {

void TapArea::OnPointerDown(const PointerEventData& e) {
    if (finger_) return;
    finger_ = e.fingerId;
    last_ = e;
    OnPress.Invoke(e);
}

void TapArea::OnPointerHeld(const PointerEventData& e) {
    if (!finger_ || *finger_ != e.fingerId) return;
    last_ = e;
    OnHold.Invoke(e);
}

void TapArea::OnPointerUp(const PointerEventData& e) {
    if (!finger_ || *finger_ != e.fingerId) return;
    finger_.reset();
    OnRelease.Invoke(e);
}

void TapArea::OnDisable() {
    // A press cut short by disabling still ends, so listeners never stay "held".
    if (!finger_) return;
    finger_.reset();
    OnRelease.Invoke(last_);
}

}  // namespace marimo
