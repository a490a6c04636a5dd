#include "presentation/BillboardBase.h"

#include <array>
#include <cstdint>

#include "platform/core/BitCast.h"
#include "platform/core/Transform.h"
#include "presentation/BillboardManager.h"

namespace marimo {

namespace {

// Bit for bit, so even a zero's sign is kept.
inline bool SameBits(const glm::quat& a, const glm::quat& b) {
    const auto x = BitCast<std::array<uint64_t, 2>>(a);
    const auto y = BitCast<std::array<uint64_t, 2>>(b);
    return x[0] == y[0] && x[1] == y[1];
}

}  // namespace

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

bool BillboardBase::ChainUnchanged() const {
    int depth = 0;
    for (const Transform* p = transform().Parent(); p; p = p->Parent(), ++depth)
        if (depth >= appliedDepth_ || !SameBits(p->LocalRotation(), appliedChain_[depth])) return false;
    return depth == appliedDepth_;
}

void BillboardBase::OnChangeBillboardRotation(const glm::quat& rotation) {
    // Most sprites stand still (the battlefield's props, the bases) or move without turning
    // (the units'), under a camera that keeps its tilt: the broadcast of every frame usually
    // finds them facing the right way already. A world rotation is the product of the local
    // ones up the chain, so with those and the broadcast unchanged, setting it again would
    // give the same local rotation.
    Transform& t = transform();
    if (appliedDepth_ >= 0 && SameBits(rotation, appliedRotation_) && SameBits(t.LocalRotation(), appliedLocal_) &&
        ChainUnchanged())
        return;
    t.SetRotation(rotation);
    appliedRotation_ = rotation;
    appliedLocal_ = t.LocalRotation();
    appliedDepth_ = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        if (appliedDepth_ == CHAIN_KEPT) {
            appliedDepth_ = -1;  // too deep to keep: set it every time
            break;
        }
        appliedChain_[appliedDepth_++] = p->LocalRotation();
    }
}

}  // namespace marimo
