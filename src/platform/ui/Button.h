#pragma once
// A pressable screen element: press, release and click events. A click is a press and a
// release over the button. While the button is not interactable, or a CanvasGroup above it has
// its `interactable` switch off, it still takes the press (nothing behind it gets it) but raises
// none of its events. Its `targetGraphic` (the image on its object by default) is tinted for
// the pressed and disabled looks.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"  // the inline Ref<Graphic> setter needs the full type
#include "platform/ui/PointerHandler.h"

namespace marimo {

class Button : public Component, public PointerHandler {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onClick;
    // Raised for every click of any button, after its own onClick: the game's one place for
    // the press sound. Class-wide; a new world empties it.
    static Event<Button&>& AnyClick();

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable and no group above switched off.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ApplyTint();

    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace marimo
