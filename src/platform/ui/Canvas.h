#pragma once
// The root of a screen layer: a 1080 x 1920 reference rectangle (layer units, origin at its
// centre, y up) scaled into the 9 x 16 game viewport of the output (Screen::Viewport, so a
// headless run uses Screen's assumed screen). Its own RectTransform is
// added when missing and kept at the reference size. Layers with a higher sorting order draw
// above (and take presses before) lower ones; equal orders go by creation.
//
// Enabling a canvas installs the UI system in its world when it is not there yet.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Graphics.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

class Canvas : public Component {
public:
    // A layer coming or going changes which layer elements convert through.
    Canvas() { RectTransform::NoteLayoutChange(); }
    ~Canvas() override { RectTransform::NoteLayoutChange(); }

    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    RectTransform& Rect() const;

    // Output pixels per layer unit (equal on both axes for a 9 x 16 viewport).
    glm::vec2 PixelsPerUnit() const;
    // Layer point (layer units) to output pixels (top-left origin, y down).
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    // Output pixels to a layer point; false when the viewport has no area.
    bool ScreenToCanvas(glm::vec2 screen, glm::vec2& canvasPoint) const;
    // The same through a given viewport and layer rectangle (the layer's own RectTransform's).
    static bool ScreenToCanvas(const PixelRect& viewport, const UIRect& rect, glm::vec2 screen, glm::vec2& canvasPoint);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { RectTransform::NoteLayoutChange(); }

private:
    int sortingOrder_ = 0;
};

}  // namespace marimo
