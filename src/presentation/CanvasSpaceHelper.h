#pragma once
// Conversions between the world seen by a camera and the screen layer this helper sits on
// (its object must carry the layer's Canvas, found on creation). Layer-local points are in
// layer units from the layer's pivot (the screen centre), y up.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Plane.h"

namespace marimo {

class Camera;
class Canvas;
class RectTransform;

class CanvasSpaceHelper : public Component {
public:
    Canvas* GetCanvas() const { return canvas.Get(); }
    RectTransform* CanvasRectTransform() const { return canvasRectTransform.Get(); }

    // Layer-local point of a world point (z 0); (0, 0, 0) when the layer cannot convert it.
    // The camera is required (std::invalid_argument otherwise).
    glm::vec3 ToScreenSpace(const Camera* worldCamera, const glm::vec3& worldPosition) const;
    // Layer-local point of the pointer.
    glm::vec2 GetPointerPosition() const;
    // Where the camera's ray through a screen point (output pixels) meets the plane, or
    // (0, 0, 0) when it does not.
    glm::vec3 ToWorldSpaceInPlane(const Camera* worldCamera, const glm::vec2& screenPosition, const Plane& plane) const;
    // The camera's screen-to-world conversion; z of the screen point is the distance in front.
    glm::vec3 ToWorldSpace(const Camera* worldCamera, const glm::vec3& screenPosition) const;

    // Screen point (output pixels) to layer-local point; (0, 0) when the conversion fails.
    glm::vec2 ScreenToLayer(const glm::vec2& screen) const;

protected:
    void Awake() override;

private:
    Ref<Canvas> canvas;
    Ref<RectTransform> canvasRectTransform;
};

}  // namespace marimo
