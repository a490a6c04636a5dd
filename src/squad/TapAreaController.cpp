#include "squad/TapAreaController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/TapArea.h"

namespace marimo {

void TapAreaController::Awake() {
    area_ = GetComponent<TapArea>();
    TapArea* area = area_.Get();
    if (!area) {
        Log::Error("TapAreaController on '" + gameObject().Name() + "' has no TapArea");
        return;
    }
    area->OnPress.Subscribe(*this, [this](const PointerEventData&) { OnPressed(); });
    area->OnRelease.Subscribe(*this, [this](const PointerEventData&) { OnReleased(); });
}

void TapAreaController::OnPressed() {
    PointerDown.Invoke();
    UpdateAction = [this] { PointerUpdate.Invoke(); };
}

void TapAreaController::OnReleased() {
    PointerUp.Invoke();
    UpdateAction = nullptr;
}

void TapAreaController::Update() {
    if (UpdateAction) UpdateAction();
}

// The area reports the release of a press cut off by disabling; a controller switched off
// on its own just stops calling.
void TapAreaController::OnDisable() {
    UpdateAction = nullptr;
}

}  // namespace marimo
