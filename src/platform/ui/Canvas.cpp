/*
 * Sizes a layer's rectangle on Awake, registers the layer with its world's UI system while
 * enabled, and converts points between layer units and output pixels. The member conversions read
 * the current viewport and rectangle on each call, so no scale is cached.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace marimo {

void Canvas::Awake() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &gameObject().AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({REFERENCE_WIDTH, REFERENCE_HEIGHT});
}

void Canvas::OnEnable() { UISystem::Install(gameObject().GetWorld()).Register(*this); }

void Canvas::OnDisable() {
    // Looks the system up instead of installing it, so disabling never creates one.
    if (auto* ui = gameObject().GetWorld().GetSubsystem<UISystem>()) ui->Unregister(*this);
}

RectTransform& Canvas::Rect() const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

glm::vec2 Canvas::PixelsPerUnit() const {
    PixelRect vp = Screen::Viewport();
    return {vp.w / REFERENCE_WIDTH, vp.h / REFERENCE_HEIGHT};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 c) const {
    PixelRect vp = Screen::Viewport();
    UIRect r = Rect().Rect();
    if (r.width == 0.0f || r.height == 0.0f) return {float(vp.x), float(vp.y)};
    // Measures y down from the top edge. With x from -540 to 540, y from -960 to 960 and a 540 x
    // 960 viewport at (0, 0), (0, 480) gives (270, 240).
    return {vp.x + (c.x - r.XMin()) / r.width * vp.w, vp.y + (r.YMax() - c.y) / r.height * vp.h};
}

bool Canvas::ScreenToCanvas(glm::vec2 s, glm::vec2& c) const { return ScreenToCanvas(Screen::Viewport(), Rect().Rect(), s, c); }

bool Canvas::ScreenToCanvas(const PixelRect& vp, const UIRect& r, glm::vec2 s, glm::vec2& c) {
    // Set first, so a false return leaves the origin in `c`.
    c = {0.0f, 0.0f};
    if (vp.w <= 0 || vp.h <= 0 || r.width == 0.0f || r.height == 0.0f) return false;
    c = {r.XMin() + (s.x - vp.x) / vp.w * r.width, r.YMax() - (s.y - vp.y) / vp.h * r.height};
    return true;
}

}  // namespace marimo
