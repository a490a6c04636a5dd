/*
 * Holds a bounded value, mirrors it in the anchors of the fill and handle, and lets a pointer set
 * it. Changes by setters and drags meet in Set, which clamps the value, stores it, moves the
 * visuals and only then raises the event, so listeners see a finished state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

float Slider::ClampValue(float v) const {
    // NaN is replaced first because std::clamp would let it through.
    if (std::isnan(v)) v = minValue_;
    // The bounds may be given in reverse, while std::clamp needs the lower one first.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    if (v == value_) {
        // The same value can still need a new position: at 5, raising the maximum from 10 to 20
        // moves the handle from 0.5 to 0.25 without an event.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    // Reversed bounds work too: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    Set(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f), true);
}

bool Slider::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(transform()); }

void Slider::SetFillRect(RectTransform* rt) {
    fillRect_ = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    handleRect_ = rt;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    // Only the horizontal anchors follow the value; the vertical ones keep their layout.
    if (RectTransform* fill = fillRect_.Get())
        fill->SetAnchors({0.0f, fill->AnchorMin().y}, {t, fill->AnchorMax().y});
    if (RectTransform* handle = handleRect_.Get())
        handle->SetAnchors({t, handle->AnchorMin().y}, {t, handle->AnchorMax().y});
}

void Slider::DragTo(glm::vec2 screen) {
    if (!IsInteractable()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    glm::vec2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local)) return;
    UIRect r = rt->Rect();
    if (r.width <= 0.0f) return;
    // In a slider 200 wide with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75. Points
    // beyond the ends are clamped to the bounds.
    SetNormalizedValue((local.x - r.XMin()) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) { DragTo(e.position); }
void Slider::OnPointerDrag(const PointerEventData& e) { DragTo(e.position); }

}  // namespace marimo
