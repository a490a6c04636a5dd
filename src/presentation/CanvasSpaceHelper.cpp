/*
 * Converts points between screen, canvas layer and world by chaining camera and rectangle
 * conversions. Awake caches the canvas and its rectangle, which the layer conversions depend on.
 * World points and the pointer both pass through ScreenToLayer, while the two conversions back to
 * world space use just the given camera.
 */
#include "presentation/CanvasSpaceHelper.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

namespace {

// Turns a null camera into an exception that names the calling method, before the pointer is
// dereferenced.
const Camera& Require(const Camera* camera, const char* where) {
    if (!camera) throw std::invalid_argument(std::string("CanvasSpaceHelper::") + where + ": worldCamera is null");
    return *camera;
}

}  // namespace

void CanvasSpaceHelper::Awake() {
    canvas = GetComponent<Canvas>();
    if (!canvas) {
        Log::Error("CanvasSpaceHelper on '" + gameObject().Name() + "': the object has no Canvas");
        return;
    }
    // Left null when the canvas is absent, in which case ScreenToLayer returns (0, 0) instead of
    // failing.
    canvasRectTransform = &canvas->Rect();
}

glm::vec2 CanvasSpaceHelper::ScreenToLayer(const glm::vec2& screen) const {
    glm::vec2 local{0.0f};
    // A failed conversion leaves (0, 0), which is what callers get.
    if (RectTransform* rt = canvasRectTransform.Get()) rt->ScreenPointToLocalPoint(screen, local);
    return local;
}

glm::vec3 CanvasSpaceHelper::ToScreenSpace(const Camera* worldCamera, const glm::vec3& worldPosition) const {
    glm::vec3 screen = Require(worldCamera, "ToScreenSpace").WorldToScreenPoint(worldPosition);
    // The camera's depth value is dropped here, so the result cannot be fed back to ToWorldSpace
    // as it stands.
    return glm::vec3(ScreenToLayer(glm::vec2(screen)), 0.0f);
}

glm::vec2 CanvasSpaceHelper::GetPointerPosition() const { return ScreenToLayer(Input::PointerPosition()); }

glm::vec3 CanvasSpaceHelper::ToWorldSpaceInPlane(const Camera* worldCamera, const glm::vec2& screenPosition,
                                                 const Plane& plane) const {
    Ray ray = Require(worldCamera, "ToWorldSpaceInPlane").ScreenPointToRay(screenPosition);
    float enter = 0.0f;
    // Raycast writes the distance along the ray into enter, and GetPoint turns that distance into
    // the world point.
    if (plane.Raycast(ray, enter)) return ray.GetPoint(enter);
    return glm::vec3(0.0f);
}

glm::vec3 CanvasSpaceHelper::ToWorldSpace(const Camera* worldCamera, const glm::vec3& screenPosition) const {
    return Require(worldCamera, "ToWorldSpace").ScreenToWorldPoint(screenPosition);
}

}  // namespace marimo
