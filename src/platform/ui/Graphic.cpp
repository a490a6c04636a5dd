/*
 * Supplies what drawn elements share: a RectTransform added on demand, the final colour, and the
 * mapping from local space to output pixels.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

glm::vec2 UIDrawContext::ToScreen(glm::vec2 local) const {
    // The fourth component is 1 so that the matrix's translation applies to the point.
    return canvas.CanvasToScreen(glm::vec2(localToCanvas * glm::vec4(local, 0.0f, 1.0f)));
}

void Graphic::Awake() { Rect(); }

RectTransform& Graphic::Rect() const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

Color Graphic::DrawColor(float groupAlpha) const {
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a * groupAlpha};
}

}  // namespace marimo
