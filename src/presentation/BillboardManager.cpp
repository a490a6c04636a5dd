/*
 * Publishes this object's world rotation through a static event and stores it for billboards
 * created between broadcasts.
 */
#include "presentation/BillboardManager.h"

#include "platform/core/Transform.h"

namespace marimo {

const ClassReset BillboardManager::classReset_([] {
    OnChangeBillboardRotation.Clear();
    prevBillboardRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
});

void BillboardManager::Start() {
    if (OnChangeBillboardRotation.Count() > 0) OnChangeBillboardRotation.Invoke(transform().Rotation());
}

void BillboardManager::Update() {
    // Stored before the broadcast, so handlers reading PrevBillboardRotation see the new value.
    prevBillboardRotation = transform().Rotation();
    OnChangeBillboardRotation.Invoke(prevBillboardRotation);
}

}  // namespace marimo
