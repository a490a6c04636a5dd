#pragma once
// A screen area that reports one press at a time: OnPress when it starts, OnHold every frame it
// lasts (the press frame included, the release frame not), OnRelease when it ends or is
// cancelled. Positions are in the event data (output pixels). Other fingers pressing while one
// is held are ignored.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace marimo {

class TapArea : public Component, public PointerHandler {
public:
    Event<const PointerEventData&> OnPress;
    Event<const PointerEventData&> OnHold;
    Event<const PointerEventData&> OnRelease;

    bool IsPressed() const { return finger_.has_value(); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerHeld(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void OnDisable() override;

private:
    std::optional<int> finger_;
    PointerEventData last_;
};

}  // namespace marimo
