#include "presentation/CameraVerticalAspectHelper.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace marimo {

Camera* CameraVerticalAspectHelper::GetCamera() {
    if (!camera) camera = GetComponent<Camera>();
    return camera.Get();
}

void CameraVerticalAspectHelper::Start() { UpdateScreenRatioByScreenResolution(); }

void CameraVerticalAspectHelper::UpdateScreenRatioByScreenResolution() {
    UpdateScreenRatio(glm::vec2(float(Screen::Width()), float(Screen::Height())));
}

void CameraVerticalAspectHelper::UpdateScreenRatio(glm::vec2 screenResolution) {
    Camera* cam = GetCamera();
    if (!cam) {
        Log::Error("CameraVerticalAspectHelper on '" + gameObject().Name() + "': the object has no Camera");
        return;
    }
    const ViewportRect& rect = cam->Rect();
    float a = rect.x + rect.width;
    float b = rect.y + rect.height;
    float width = screenResolution.x, height = screenResolution.y;
    // Any zero here would give the camera an infinite or NaN size.
    if (!(width > 0.0f) || !(height > 0.0f) || !(a > 0.0f) || !(b > 0.0f) || !(standardScreen.x > 0.0f) ||
        !(standardScreen.y > 0.0f)) {
        Log::Error("CameraVerticalAspectHelper on '" + gameObject().Name() + "': cannot fit a screen of " +
                   std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return;
    }
    float reference = (standardScreen.y / b) / (standardScreen.x / a);
    cam->SetOrthographicSize((height / width) * standardCameraSize / reference);
}

}  // namespace marimo
