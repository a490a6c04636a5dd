/*
 * Turns one finger's movement into a direction no longer than 1 and moves the base and knob to
 * match. A press claims the finger and stores its point, in the area's own space, as the centre;
 * drags of that finger measure their offset from it. Lifting the finger and disabling the
 * component both end in Release, which makes the stick free again.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

glm::vec2 Joystick::DirectionFor(glm::vec2 offset, float radius) {
    // The negated comparison also rejects a NaN radius.
    if (!(radius > 0.0f) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return {0.0f, 0.0f};
    glm::vec2 d = offset / radius;
    // Scale by the larger component first so a huge offset cannot overflow the length.
    float largest = std::max(std::abs(d.x), std::abs(d.y));
    // Dividing by a tiny radius can overflow even when the offset is finite.
    if (!std::isfinite(largest)) return {0.0f, 0.0f};
    // With offset (300, 400) and radius 160, d goes from (1.875, 2.5) to (0.75, 1) here, and then
    // to (0.6, 0.8) once divided by its length 1.25.
    if (largest > 1.0f) d /= largest;
    float len = glm::length(d);
    if (len > 1.0f) d /= len;
    // Rounding can leave a normalised vector a hair over 1.
    while (glm::length(d) > 1.0f) d *= 0.99999994f;
    return d;
}

void Joystick::SetParts(RectTransform* base, RectTransform* knob) {
    base_ = base;
    knob_ = knob;
}

void Joystick::Start() {
    // A press taken before Start keeps its base visible.
    if (!finger_ && base_) base_->gameObject().SetActive(false);
}

void Joystick::OnDisable() { Release(); }

bool Joystick::AreaPoint(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* area = GetComponent<RectTransform>();
    return area && area->ScreenPointToLocalPoint(screen, local);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (finger_) return;
    glm::vec2 p;
    // The finger is claimed only after the point converts, so a failed press leaves the stick free
    // for the next one.
    if (!AreaPoint(e.position, p)) return;
    finger_ = e.fingerId;
    centre_ = p;
    direction_ = {0.0f, 0.0f};
    if (RectTransform* base = base_.Get()) {
        // The base's position is in the area's space whenever it is a direct child.
        base->transform().SetLocalPosition({p.x, p.y, 0.0f});
        base->gameObject().SetActive(true);
    }
    if (RectTransform* knob = knob_.Get()) knob->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void Joystick::Follow(glm::vec2 screen) {
    glm::vec2 p;
    // A point that cannot be converted leaves the last direction and knob position in place.
    if (!AreaPoint(screen, p)) return;
    direction_ = DirectionFor(p - centre_, radius_);
    if (RectTransform* knob = knob_.Get()) {
        glm::vec2 k = direction_ * (radius_ > 0.0f ? radius_ : 0.0f);
        knob->transform().SetLocalPosition({k.x, k.y, 0.0f});
    }
}

void Joystick::OnPointerDrag(const PointerEventData& e) {
    if (finger_ && *finger_ == e.fingerId) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (finger_ && *finger_ == e.fingerId) Release();
}

void Joystick::Release() {
    finger_.reset();
    direction_ = {0.0f, 0.0f};
    if (RectTransform* knob = knob_.Get()) knob->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (RectTransform* base = base_.Get()) base->gameObject().SetActive(false);
}

}  // namespace marimo
