#pragma once
// The rectangle of a screen element, in layer units (the 1080 x 1920 reference), placed inside
// its parent's rectangle by anchors and a pivot. It sits beside the object's Transform: the
// Transform's local position is where the pivot lies in the parent's rectangle space (measured
// from the parent's pivot, y up), so code that moves an element through its Transform and code
// that sets its anchored position agree.
//
//   size            = (anchorMax - anchorMin) * parent size + sizeDelta
//   anchor point    = parent min + lerp(anchorMin, anchorMax, pivot) * parent size
//   local position  = anchor point + anchoredPosition
//
// Changing a rectangle keeps the anchored positions of the elements under it, so stretched
// children follow their parent.

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Graphics.h"

namespace marimo {

class Canvas;

// A rectangle by its lower-left corner and size (y up).
struct UIRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

class RectTransform : public Component {
public:
    RectTransform() { NoteLayoutChange(); }
    ~RectTransform() override { NoteLayoutChange(); }

    // Counts every change of a rectangle's anchors, pivot or size and every rectangle or layer
    // that comes or goes: a conversion remembered from rectangles and layers holds while the
    // count (and the placement of the transforms it used) stays the same.
    static void NoteLayoutChange() { ++layoutChanges_; }

    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    glm::vec2 AnchoredPosition() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent with no margin, pivot centred.
    void StretchToParent();

    // The rectangle in this element's own space (origin at the pivot).
    UIRect Rect() const;
    glm::vec2 Size() const { return Rect().Size(); }
    // The parent's rectangle (zero-sized at the origin when the parent is no screen element).
    UIRect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    // The layer this element belongs to (nearest Canvas up the hierarchy), or null.
    Canvas* RootCanvas() const;
    // From this element's space to its layer's space (layer units, origin at the layer's pivot).
    glm::mat4 LocalToCanvasMatrix() const;
    // Corners lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> CanvasCorners() const;
    // The same corners in output pixels (top-left origin, y down); needs a layer.
    std::array<glm::vec2, 4> ScreenCorners() const;

    // Converts an output-pixel point into this element's own space. False (and `local` zero)
    // when the element has no layer or the layer has no area on screen.
    bool ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

protected:
    void OnDestroy() override { NoteLayoutChange(); }

private:
    template <class F>
    void ChangeKeepingChildren(F&& change);

    glm::vec2 AnchorReference(const UIRect& parent) const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};

    // Inverses remembered with the matrix they invert, so a point mapped many times a frame
    // (world-anchored elements, presses) inverts only when something moved; and the last screen
    // conversion's layer, viewport and layer rectangle with the counts they were read at, so it
    // skips the lookups too. Made on first use.
    struct Inverses {
        glm::mat4 canvasWorld{0.0f}, canvasInverse{0.0f};
        glm::mat4 toCanvas{0.0f}, fromCanvas{0.0f};
        bool singular = true;
        bool screenValid = false;
        uint64_t layout = 0, placement = 0;
        PixelRect viewport;
        Ref<Canvas> canvas;
        UIRect canvasRect;
    };
    glm::mat4 ToCanvas(const Canvas* canvas) const;
    mutable std::unique_ptr<Inverses> inverses_;
    static inline uint64_t layoutChanges_ = 0;
};

}  // namespace marimo
