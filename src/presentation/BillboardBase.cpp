/*
 * Takes the last broadcast rotation on creation, then follows later broadcasts through an event
 * subscription held until destruction.
 */
#include "presentation/BillboardBase.h"

#include "platform/core/Transform.h"
#include "presentation/BillboardManager.h"

namespace marimo {

void BillboardBase::Awake() {
    transform().SetRotation(BillboardManager::PrevBillboardRotation());
    subscription_ = BillboardManager::OnChangeBillboardRotation.Subscribe(
        *this, [this](glm::quat rotation) { OnChangeBillboardRotation(rotation); });
}

void BillboardBase::OnDestroy() {
    // A handle of 0 means there is no subscription to drop, as when Awake never ran.
    if (subscription_) BillboardManager::OnChangeBillboardRotation.Unsubscribe(subscription_);
    subscription_ = 0;
}

void BillboardBase::OnChangeBillboardRotation(const glm::quat& rotation) { transform().SetRotation(rotation); }

}  // namespace marimo
