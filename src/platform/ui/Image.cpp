/*
 * Turns a rectangle and the fill settings into a plain triangle list, then draws it with the
 * sprite's part of a texture or as a flat colour. Draw first resolves a named sprite, then asks
 * BuildMesh for positions, and last derives each texture coordinate from where that position lies
 * in the rectangle. A partial fill therefore cuts the picture off instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace marimo {

namespace {

constexpr float kPi = 3.14159265358979f;

// The corners must follow the outline in order, because the two triangles share the diagonal from
// a to c.
void Quad(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Where the ray from the centre at `angle` leaves the rectangle.
glm::vec2 EdgePoint(const UIRect& r, float angle) {
    // The unit direction is stretched until it meets the nearer pair of sides. In a 200 x 100
    // rectangle at angle 0, tx is 100 and ty is infinite, so the point lies 100 right of the
    // centre.
    glm::vec2 dir(std::cos(angle), std::sin(angle));
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float tx = std::abs(dir.x) > 1e-6f ? hw / std::abs(dir.x) : INFINITY;
    float ty = std::abs(dir.y) > 1e-6f ? hh / std::abs(dir.y) : INFINITY;
    return r.Center() + dir * std::min(tx, ty);
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    spriteName_ = sprite_ ? sprite_->name : std::string();
}

void Image::SetSpriteName(std::string name) {
    // Keeps a sprite already held under this name; otherwise dropping the pointer makes the next
    // Draw look the name up.
    if (name == spriteName_ && sprite_) return;
    spriteName_ = std::move(name);
    sprite_.reset();
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::BuildMesh(const UIRect& rect, std::vector<glm::vec2>& out) const {
    out.clear();
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    if (type_ == Type::Simple) {
        Quad(out, rect.Min(), {rect.XMin(), rect.YMax()}, rect.Max(), {rect.XMax(), rect.YMin()});
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    if (fillMethod_ == FillMethod::Horizontal)
        BuildHorizontal(rect, out);
    else
        BuildRadial(rect, out);
}

void Image::BuildHorizontal(const UIRect& r, std::vector<glm::vec2>& out) const {
    float w = r.width * fillAmount_;
    // An origin other than Right fills from the left. With width 200, amount 0.25 and Right, the
    // strip covers the last 50 units.
    float x0 = fillOrigin_ == static_cast<int>(FillOrigin::Right) ? r.XMax() - w : r.XMin();
    Quad(out, {x0, r.YMin()}, {x0, r.YMax()}, {x0 + w, r.YMax()}, {x0 + w, r.YMin()});
}

void Image::BuildRadial(const UIRect& r, std::vector<glm::vec2>& out) const {
    // Origins 0..3: bottom, right, top, left; angles counter-clockwise from +x.
    static constexpr float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
    float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    float sweep = fillAmount_ * 2.0f * kPi * (fillClockwise_ ? -1.0f : 1.0f);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};

    // Angles along the sweep: its ends and every corner passed, so the edge stays straight.
    std::vector<float> steps = {0.0f};
    for (float c : corners)
        for (int turn = -2; turn <= 2; ++turn) {
            // Corner angles lie within -pi..pi while the sweep may run a full turn either way from
            // the start, so each corner is tried at several whole turns. For a square swept
            // clockwise from the top by half, the steps become 0, -pi/4, -3pi/4 and -pi, which
            // gives three triangles.
            float along = c + turn * 2.0f * kPi - start;
            if (sweep > 0 ? (along > 0 && along < sweep) : (along < 0 && along > sweep)) steps.push_back(along);
        }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end(), [&](float a, float b) { return sweep > 0 ? a < b : a > b; });

    glm::vec2 centre = r.Center();
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        out.insert(out.end(), {centre, EdgePoint(r, start + steps[i]), EdgePoint(r, start + steps[i + 1])});
}

void Image::Draw(const UIDrawContext& ctx) {
    if (!sprite_ && !spriteName_.empty()) sprite_ = SpriteLibrary::Get(spriteName_);
    UIRect r = Rect().Rect();
    std::vector<glm::vec2> mesh;
    BuildMesh(r, mesh);
    if (mesh.empty()) return;
    Color color = DrawColor(ctx.alpha);
    if (color.a <= 0.0f) return;

    glm::vec2 uvMin = sprite_ ? sprite_->uvMin : glm::vec2(0.0f);
    glm::vec2 uvMax = sprite_ ? sprite_->uvMax : glm::vec2(1.0f);
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.size());
    for (glm::vec2 p : mesh) {
        // Neither size is zero here, since BuildMesh returns no triangles for an empty rectangle.
        glm::vec2 t((p.x - r.XMin()) / r.width, (p.y - r.YMin()) / r.height);
        // Texture rows run top-down while layer y runs up.
        glm::vec2 uv(uvMin.x + (uvMax.x - uvMin.x) * t.x, uvMax.y + (uvMin.y - uvMax.y) * t.y);
        vertices.push_back({ctx.ToScreen(p), color, uv});
    }
    ctx.graphics.DrawGeometry(sprite_ ? sprite_->texture.get() : nullptr, vertices);
}

}  // namespace marimo
