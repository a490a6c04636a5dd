#pragma once
// A sprite that keeps the world rotation the BillboardManager broadcasts.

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
};

}  // namespace marimo
