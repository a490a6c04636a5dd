#pragma once
// A sprite that keeps the world rotation the BillboardManager broadcasts.

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace marimo {

class BillboardBase : public Component {
public:
    void OnChangeBillboardRotation(const glm::quat& rotation);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;
    static constexpr int CHAIN_KEPT = 6;
    bool ChainUnchanged() const;
    // The broadcast last applied, the local rotation it gave, and the local rotations up the
    // chain then (parent first); a depth of -1 means none are kept.
    glm::quat appliedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat appliedLocal_{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<glm::quat, CHAIN_KEPT> appliedChain_;
    int appliedDepth_ = -1;
};

}  // namespace marimo
