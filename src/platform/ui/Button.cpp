/*
 * Turns pointer callbacks into button events and keeps the target graphic's tint in step with the
 * state. Press and click are gated by IsInteractable, while release depends on pressed_ alone,
 * which an accepted press sets. Every state change ends in ApplyTint, which derives the tint
 * afresh.
 */
#include "platform/ui/Button.h"

#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace marimo {

namespace {
Event<Button&> anyClick;
const ClassReset anyClickReset([] { anyClick.Clear(); });
}  // namespace

Event<Button&>& Button::AnyClick() { return anyClick; }

void Button::Awake() {
    // Looks for a graphic on the same object only if none was set before.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Button::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(transform()); }

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) {
    // A press that began while interactable always ends, so a guide shown on press is hidden.
    if (!pressed_) return;
    pressed_ = false;
    ApplyTint();
    onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
    AnyClick().Invoke(*this);
}

// A CanvasGroup above can switch without telling the button, so the tint is worked out again here.
void Button::LateUpdate() { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    // Disabled is tested first, so it wins over a press still held.
    if (!IsInteractable())
        g->SetStateTint(disabledTint);
    else if (pressed_)
        g->SetStateTint(pressedTint);
    else
        g->SetStateTint(Color::White());
}

}  // namespace marimo
