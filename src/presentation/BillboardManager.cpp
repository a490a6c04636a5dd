#include "presentation/BillboardManager.h"

#include "platform/core/Transform.h"

namespace marimo {

void BillboardManager::Start() {
    if (OnChangeBillboardRotation.Count() > 0) OnChangeBillboardRotation.Invoke(transform().Rotation());
}

void BillboardManager::Update() {
    prevBillboardRotation = transform().Rotation();
    OnChangeBillboardRotation.Invoke(prevBillboardRotation);
}

}  // namespace marimo
