#pragma once
// Broadcasts its own world rotation every frame for the billboards to copy (put it on the
// camera, or on whatever the sprites should face the same way as). The last broadcast is kept
// so a billboard made between two broadcasts starts facing the right way.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ClassState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace marimo {

class BillboardManager : public Component {
public:
    static inline Event<glm::quat> OnChangeBillboardRotation;
    static glm::quat PrevBillboardRotation() { return prevBillboardRotation; }

protected:
    void Start() override;
    void Update() override;

private:
    static inline glm::quat prevBillboardRotation{1.0f, 0.0f, 0.0f, 0.0f};
    static const ClassReset classReset_;
};

}  // namespace marimo
