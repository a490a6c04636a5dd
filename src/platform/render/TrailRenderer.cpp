/*
 * Keeps a queue of timed positions and draws it as a strip of quads in screen space. LateUpdate
 * drops expired points, records a new one if the object moved far enough, then checks for
 * self-removal; Render only reads the queue. Ages come from the world's game time, and lastActive_
 * holds the moment from which the removal delay counts.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace marimo {

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

double TrailRenderer::Now() const { return gameObject().GetWorld().GetTime().Time(); }

void TrailRenderer::Start() {
    lastActive_ = Now();
    if (emitting_) Record(transform().Position());
}

void TrailRenderer::SetEmitting(bool emitting) {
    if (emitting_ == emitting) return;
    emitting_ = emitting;
    // The removal delay restarts here: with `time` 0.5, a trail stopped at 10.0 stays until at
    // least 10.5.
    if (!emitting) lastActive_ = std::max(lastActive_, Now());
}

// Dropping hasLastPoint_ makes the next emitting LateUpdate record a point even if the object has
// not moved.
void TrailRenderer::Clear() {
    points_.clear();
    hasLastPoint_ = false;
}

void TrailRenderer::Record(const glm::vec3& p) {
    points_.push_back({p, Now()});
    lastPoint_ = p;
    hasLastPoint_ = true;
    lastActive_ = Now();
}

// Points are appended in time order, so checking from the front is enough.
void TrailRenderer::Prune() {
    const double now = Now();
    while (!points_.empty() && now - points_.front().birth >= time) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
    Prune();
    if (emitting_) {
        glm::vec3 p = transform().Position();
        // The lower bound stops a resting object from adding a point each frame when
        // minVertexDistance is 0.
        if (!hasLastPoint_ || glm::distance(lastPoint_, p) >= std::max(1e-5f, minVertexDistance)) Record(p);
    }
    // Left behind: gone once the last point has faded and nothing new came for a lifetime.
    if (autodestruct_ && points_.empty() && Now() - lastActive_ >= time) {
        GameObject& go = gameObject();
        if (!go.IsPendingDestroy()) go.GetWorld().Destroy(&go);
    }
}

float TrailRenderer::Age01(const TrailPoint& point) const {
    // Written as a negation so that a NaN `time` also counts as fully aged.
    if (!(time > 0.0f)) return 1.0f;
    return std::clamp(static_cast<float>((Now() - point.birth) / time), 0.0f, 1.0f);
}

Color TrailRenderer::ColorOf(const TrailPoint& point) const { return Lerp(startColor, endColor, Age01(point)); }

void TrailRenderer::Render(Graphics& graphics, const Camera& camera) {
    // Nodes from the head (newest) to the tail (oldest); the head follows the object.
    struct Node {
        glm::vec2 screen;
        float age01;
    };
    std::vector<Node> nodes;
    nodes.reserve(points_.size() + 1);
    const glm::mat4 toScreen = camera.WorldToScreenMatrix();
    if (emitting_) {
        glm::vec3 s = glm::vec3(toScreen * glm::vec4(transform().Position(), 1.0f));
        nodes.push_back({{s.x, s.y}, 0.0f});
    }
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        glm::vec3 s = glm::vec3(toScreen * glm::vec4(it->position, 1.0f));
        glm::vec2 p(s.x, s.y);
        // Skips points within half a pixel of the last node kept, since such short segments have
        // no reliable direction.
        if (!nodes.empty() && glm::distance(nodes.back().screen, p) < 0.5f) continue;
        nodes.push_back({p, Age01(*it)});
    }
    // Also keeps the division by n - 1 below from dividing by zero.
    if (nodes.size() < 2) return;

    const float ppu = camera.PixelsPerUnit();
    const auto [texture, uvMin, uvMax] = SpriteRegion::Of(sprite.get());
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(nodes.size() * 2);
    idx.reserve((nodes.size() - 1) * 6);
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 prev = nodes[i == 0 ? 0 : i - 1].screen;
        glm::vec2 next = nodes[i + 1 < n ? i + 1 : i].screen;
        // Inner nodes take the direction between both neighbours, which smooths the bends; the end
        // nodes use their one neighbour. If the two neighbours coincide, the fixed direction below
        // avoids a division by zero.
        glm::vec2 dir = next - prev;
        float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : glm::vec2(1, 0);
        glm::vec2 normal(-dir.y, dir.x);
        float t = nodes[i].age01;
        // Width and colour follow age, while u follows the node's index. Widths 0.2 to 0 at t 0.5
        // with 100 pixels per unit give a half width of 5 pixels.
        float half = 0.5f * (startWidth + (endWidth - startWidth) * t) * ppu;
        Color c = Lerp(startColor, endColor, t);
        float u = uvMin.x + (uvMax.x - uvMin.x) * (static_cast<float>(i) / static_cast<float>(n - 1));
        v.push_back({nodes[i].screen + normal * half, c, {u, uvMin.y}});
        v.push_back({nodes[i].screen - normal * half, c, {u, uvMax.y}});
        if (i + 1 < n) {
            // Node i owns vertices 2i and 2i + 1, so segment 1 uses 2, 3, 5 and 2, 5, 4.
            int b = static_cast<int>(2 * i);
            idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    graphics.DrawGeometry(texture, v, idx);
}

}  // namespace marimo
