/*
 * Sets the camera's orthographic half-height from the ratio between the screen's proportions and
 * those of the reference screen. The first frame feeds in the game screen's size, and later
 * callers may pass any size. All the inputs are checked before the camera is touched, so a refused
 * call leaves its size as it was.
 */
#include "presentation/CameraVerticalAspectHelper.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace marimo {

namespace {

std::string Decimal(float v) { return NumberText::Shortest(v); }

}  // namespace

Camera* CameraVerticalAspectHelper::GetCamera() {
    // The lookup is repeated while no camera is held, so one added later is still found.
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
    // Any zero here would give the camera an infinite or NaN size; say which value is at fault.
    auto hasArea = [](float x, float y) {
        // NaN fails the comparisons and infinity fails the finite checks, so either is refused
        // just like zero or a negative value.
        return x > 0.0f && y > 0.0f && std::isfinite(x) && std::isfinite(y);
    };
    auto pair = [](float x, float y) { return Decimal(x) + " x " + Decimal(y); };
    // The checks run in order and only the first fault is reported.
    std::string fault;
    if (!hasArea(width, height))
        fault = "the screen of " + pair(width, height) + " pixels has no area";
    else if (!hasArea(a, b))
        fault = "the camera's viewport ends at " + pair(a, b) + " of the screen";
    else if (!hasArea(standardScreen.x, standardScreen.y))
        fault = "standardScreen " + pair(standardScreen.x, standardScreen.y) + " has no area";
    if (!fault.empty()) {
        Log::Error("CameraVerticalAspectHelper on '" + gameObject().Name() +
                   "': cannot fit the camera, " + fault);
        return;
    }
    // With a full viewport and a 9 x 16 reference this is 16 / 9 = 1.778. A 1080 x 2400 screen has
    // 2.222, so a standard size of 5 becomes 2.222 * 5 / 1.778 = 6.25, and the visible width stays
    // 5.625.
    float reference = (standardScreen.y / b) / (standardScreen.x / a);
    cam->SetOrthographicSize((height / width) * standardCameraSize / reference);
}

}  // namespace marimo
