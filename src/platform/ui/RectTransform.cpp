/*
 * Computes rectangles from anchors, pivot and size, and maps points between an element, its canvas
 * and the screen. Rectangles are not stored: Rect asks the parent for its own, and so on up the
 * hierarchy. Only the position lives in the Transform, so setters that alter the rectangle go
 * through ChangeKeepingChildren, which rewrites positions afterwards. Screen conversion remembers
 * its matrices and reuses them until the shared layout counter, the placement version or the
 * viewport differs.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace marimo {

namespace {

// Walks depth first, adding a parent before its descendants. A child without a RectTransform adds
// no entry, but its own children are still visited.
void CollectSubtree(const Transform& t, std::vector<std::pair<RectTransform*, glm::vec2>>& out) {
    for (Transform* child : t.Children()) {
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) out.emplace_back(rt, rt->AnchoredPosition());
        CollectSubtree(*child, out);
    }
}

bool SameRect(const PixelRect& a, const PixelRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// Anchored positions are derived from local positions, so they must be read before the change and
// written back after it. For example, a child anchored to the right edge at -10 in a parent 100
// wide with a centred pivot has local x 40. When the parent grows to 200, the restore moves it to
// 90; without it the child would stay at 40 and its anchored position would become -60.
template <class F>
void RectTransform::ChangeKeepingChildren(F&& change) {
    // Parents come before their children, so each restore sees its parent's new rectangle.
    NoteLayoutChange();
    std::vector<std::pair<RectTransform*, glm::vec2>> saved;
    CollectSubtree(transform(), saved);
    glm::vec2 own = AnchoredPosition();
    change();
    SetAnchoredPosition(own);
    for (auto& [rt, pos] : saved) rt->SetAnchoredPosition(pos);
}

RectTransform* RectTransform::ParentRectTransform() const {
    Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

UIRect RectTransform::ParentRect() const {
    if (auto* parent = ParentRectTransform()) return parent->Rect();
    return {};
}

// The pivot picks the point between the two anchors. With anchors 0 and 1, pivot 0.5 and a parent
// running from -100 to 100, the reference is 0.
glm::vec2 RectTransform::AnchorReference(const UIRect& parent) const {
    glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.Min() + anchor * parent.Size();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    glm::vec3 local = transform().LocalPosition();
    return glm::vec2(local) - AnchorReference(ParentRect());
}

// Moves only the Transform and keeps its z. The rectangle's size is unaffected, so the layout
// counter is not raised here.
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    glm::vec2 p = AnchorReference(ParentRect()) + v;
    transform().SetLocalPosition({p.x, p.y, transform().LocalPosition().z});
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    if (v == anchorMin_) return;
    ChangeKeepingChildren([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    if (v == anchorMax_) return;
    ChangeKeepingChildren([&] { anchorMax_ = v; });
}

// Changes both anchors in one step, so the subtree is saved and restored once instead of twice.
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    ChangeKeepingChildren([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetPivot(glm::vec2 v) {
    if (v == pivot_) return;
    ChangeKeepingChildren([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (v == sizeDelta_) return;
    ChangeKeepingChildren([&] { sizeDelta_ = v; });
}

// Solves the size formula for sizeDelta on one axis and leaves the other alone. With anchors 0 and
// 1 in a parent 300 wide, a size of 200 gives a delta of -100. An axis other than 0 or 1 is
// ignored.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    glm::vec2 delta = sizeDelta_;
    float parentSize = ParentRect().Size()[axis];
    delta[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parentSize;
    SetSizeDelta(delta);
}

void RectTransform::StretchToParent() {
    ChangeKeepingChildren([&] {
        anchorMin_ = {0.0f, 0.0f};
        anchorMax_ = {1.0f, 1.0f};
        pivot_ = {0.5f, 0.5f};
        sizeDelta_ = {0.0f, 0.0f};
    });
    // Has to follow the change, which puts the old anchored position back.
    SetAnchoredPosition({0.0f, 0.0f});
}

UIRect RectTransform::Rect() const {
    UIRect parent = ParentRect();
    glm::vec2 size = (anchorMax_ - anchorMin_) * parent.Size() + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Canvas* RectTransform::RootCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

glm::mat4 RectTransform::LocalToCanvasMatrix() const { return ToCanvas(RootCanvas()); }

// Without a canvas the result is the plain world matrix. With one, this call also creates
// inverses_, which ScreenPointToLocalPoint relies on afterwards.
glm::mat4 RectTransform::ToCanvas(const Canvas* canvas) const {
    glm::mat4 world = transform().LocalToWorldMatrix();
    if (!canvas) return world;
    if (!inverses_) inverses_ = std::make_unique<Inverses>();
    // The same inverse the canvas transform would give, worked out again only when it moved.
    const glm::mat4 canvasWorld = &canvas->transform() == &transform() ? world : canvas->transform().LocalToWorldMatrix();
    // The zero matrix marks an inverse that has not been worked out yet.
    if (canvasWorld != inverses_->canvasWorld || inverses_->canvasWorld == glm::mat4(0.0f)) {
        inverses_->canvasWorld = canvasWorld;
        inverses_->canvasInverse = glm::inverse(canvasWorld);
    }
    return inverses_->canvasInverse * world;
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    UIRect r = Rect();
    glm::mat4 m = LocalToCanvasMatrix();
    glm::vec2 local[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
    return out;
}

// With no canvas above, the corners are returned unconverted, in world space.
std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    std::array<glm::vec2, 4> out = CanvasCorners();
    if (Canvas* canvas = RootCanvas())
        for (auto& p : out) p = canvas->CanvasToScreen(p);
    return out;
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const {
    local = {0.0f, 0.0f};
    // The layer, its rectangle and both placements are as they were at the last conversion while
    // no rectangle, layer or transform up the chain changed and the viewport stayed.
    const PixelRect vp = Screen::Viewport();
    const uint64_t placement = transform().PlacementVersion();
    // The fast path needs the layout count, placement version and viewport all to match those
    // stored with the memo. A mismatch, or a canvas that is gone, falls through to the full
    // lookup.
    if (Inverses* memo = inverses_.get(); memo && memo->screenValid && memo->layout == layoutChanges_ &&
                                          memo->placement == placement && SameRect(memo->viewport, vp)) {
        const Canvas* canvas = memo->canvas.Get();
        if (canvas && !canvas->IsDestroyed()) {
            glm::vec2 c;
            if (!Canvas::ScreenToCanvas(vp, memo->canvasRect, screen, c) || memo->singular) return false;
            local = glm::vec2(memo->fromCanvas * glm::vec4(c, 0.0f, 1.0f));
            return true;
        }
    }
    // Cleared before the lookup, so that returning early for lack of a canvas does not leave an
    // old conversion marked valid.
    if (inverses_) inverses_->screenValid = false;
    Canvas* canvas = RootCanvas();
    if (!canvas) return false;
    const UIRect canvasRect = canvas->Rect().Rect();
    const glm::mat4 m = ToCanvas(canvas);
    // The memo can expire while the matrix stays equal, for instance when an unrelated element is
    // resized. The inverse and the singular flag are then kept.
    if (m != inverses_->toCanvas || inverses_->toCanvas == glm::mat4(0.0f)) {
        inverses_->toCanvas = m;
        // A zero scale somewhere up the chain leaves no area to hit.
        inverses_->singular = glm::determinant(m) == 0.0f;
        if (!inverses_->singular) inverses_->fromCanvas = glm::inverse(m);
    }
    // Read after the lookups, which may add the layer's rectangle.
    inverses_->layout = layoutChanges_;
    inverses_->placement = transform().PlacementVersion();
    inverses_->viewport = vp;
    inverses_->canvas = canvas;
    inverses_->canvasRect = canvasRect;
    inverses_->screenValid = true;
    glm::vec2 c;
    // The memo is already stored here, so a point that fails to convert does not force the lookups
    // to be repeated next time.
    if (!Canvas::ScreenToCanvas(vp, canvasRect, screen, c) || inverses_->singular) return false;
    local = glm::vec2(inverses_->fromCanvas * glm::vec4(c, 0.0f, 1.0f));
    return true;
}

// Points exactly on an edge count as inside.
bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocalPoint(screen, local) && Rect().Contains(local);
}

}  // namespace marimo
