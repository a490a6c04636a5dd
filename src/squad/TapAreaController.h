#pragma once
// A screen area that reports a press to editor-bound calls: PointerDown when it starts,
// PointerUpdate every frame while it lasts, PointerUp when it ends. It listens to the TapArea
// control on its own object.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class TapArea;

class TapAreaController : public Component {
public:
    // Editor-bound event lists.
    Event<> PointerDown;
    Event<> PointerUp;
    Event<> PointerUpdate;

    // Set on press, cleared on release; called each frame while set.
    std::function<void()> UpdateAction;

    bool IsPressed() const { return static_cast<bool>(UpdateAction); }

    void OnPressed();
    void OnReleased();

protected:
    // Without a TapArea on the object it logs an error and stays idle.
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<TapArea> area_;
};

}  // namespace marimo
