#pragma once
// A floating on-screen joystick. A press on its area shows the base under the finger; the knob
// follows the finger within `radius` (layer units) of the base's centre, and Direction() is the
// knob's offset over the radius, so its length is at most 1. Lifting the finger (or a cancel)
// hides the base and zeroes the direction. One finger steers at a time; other fingers on the
// area are ignored. No dead zone: callers apply their own.
//
// The base and knob are screen elements under the joystick's object (the knob under the base);
// either may be unset, the direction works without them.

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace marimo {

class RectTransform;

class Joystick : public Component, public PointerHandler {
public:
    glm::vec2 Direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    bool IsHeld() const { return finger_.has_value(); }

    float Radius() const { return radius_; }
    // Zero or less gives no direction at all (there is no room to move the knob).
    void SetRadius(float r) { radius_ = r; }
    RectTransform* BaseRect() const { return base_.Get(); }
    RectTransform* KnobRect() const { return knob_.Get(); }
    void SetParts(RectTransform* base, RectTransform* knob);

    // The direction for a knob offset (layer units) and radius: never longer than 1.
    static glm::vec2 DirectionFor(glm::vec2 offset, float radius);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    bool AreaPoint(glm::vec2 screen, glm::vec2& local) const;
    void Follow(glm::vec2 screen);
    void Release();

    float radius_ = 160.0f;
    Ref<RectTransform> base_;
    Ref<RectTransform> knob_;
    glm::vec2 direction_{0.0f};
    glm::vec2 centre_{0.0f};  // base centre in the area's space
    std::optional<int> finger_;
};

}  // namespace marimo
