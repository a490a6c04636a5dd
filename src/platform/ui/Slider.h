#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle stretched from the left
// and a handle at the value, and set by dragging across the slider's rectangle (left = minimum).
// Dragging needs the slider to be interactable (its own switch and the groups above).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace marimo {

class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    // Raised with the new value whenever it changes (by code or by a drag).
    Event<float> OnValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    float Value() const { return value_; }
    // Each setter keeps the value within the bounds (raising OnValueChanged if that moves it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    // Sets the value without raising OnValueChanged.
    void SetValueWithoutNotify(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // 0 at the minimum, 1 at the maximum; 0 when the bounds are equal.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool IsInteractable() const;

    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* rt);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void DragTo(glm::vec2 screen);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace marimo
