#pragma once
// Moves the camera rig after each frame towards the point a tenth of the way from the squad's
// average position to the cursor, by the factor _moveDampingFactor x frame time (1 or more:
// it jumps there at once). With a field set, the rig then stops where the camera's view of the
// ground would leave the field, so the picture never shows the void beyond it (a field smaller
// than the view is centred).

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

// The camera's designer value (squad.json "camera"), which its template gives it whole.
struct CameraPositionerDef {
    float _moveDampingFactor = 0.0f;  // per second
};

class CameraPositioner : public Component, public CameraPositionerDef {
public:
    using Def = CameraPositionerDef;
    // How much of the way from the average position to the cursor the target lies.
    static constexpr float CURSOR_WEIGHT = 0.1f;

    // The field the view keeps inside (world units); no area: no limit.
    glm::vec2 fieldMin{0.0f}, fieldMax{0.0f};

    // `position` moved so that the ground `camera` shows from there lies inside the field, the
    // camera's view being measured with the rig where it stands now.
    glm::vec3 KeepViewInField(glm::vec3 position) const;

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
