#pragma once
// Moves the camera rig after each frame towards the point a tenth of the way from the squad's
// average position to the cursor, by the factor _moveDampingFactor x frame time (1 or more:
// it jumps there at once).

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class CameraPositioner : public Component {
public:
    // How much of the way from the average position to the cursor the target lies.
    static constexpr float CURSOR_WEIGHT = 0.1f;

    // Editor field: per second.
    float _moveDampingFactor = 0.0f;

    static CameraPositioner* Current() { return current_.Get(); }

    // The mean world position of the active Player actors; zero when there are none.
    static glm::vec3 GetAveragePosition();
    // Where the rig is heading now.
    static glm::vec3 TargetPosition();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend struct CameraPositionerStatics;
    static inline Ref<CameraPositioner> current_;
};

}  // namespace marimo
