#pragma once
// Fits an orthographic camera to the screen's proportions so the visible world width stays that
// of the reference screen: a 9 x 16 screen gets `standardCameraSize`, a taller one a larger
// half-height. Runs on its first frame; call again after the screen changes.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Camera;

class CameraVerticalAspectHelper : public Component {
public:
    glm::vec2 standardScreen{9.0f, 16.0f};
    float standardCameraSize = 5.0f;  // half-height on the reference screen, world units

    float StandardCameraSize() const { return standardCameraSize; }
    // The camera on this object, found on first use (null when there is none).
    Camera* GetCamera();

    // Uses the game screen's size in pixels.
    void UpdateScreenRatioByScreenResolution();
    // A screen, viewport or reference with no area is refused with a logged error naming it.
    void UpdateScreenRatio(glm::vec2 screenResolution);

protected:
    void Start() override;

private:
    Ref<Camera> camera;
};

}  // namespace marimo
