/*
 * Turns a sprite into four screen corners with texture coordinates and hands them to Graphics as
 * two triangles. Positions and coordinates are worked out separately and meet corner by corner, so
 * both must keep the same order and treat flips alike. MayShow tests visibility and leaves its
 * corners in the renderer; the next Render uses them up, or works out its own when there are none.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace marimo {

void SpriteRenderer::SetFloat(std::string_view name, float value) {
    // A std::string is built only for a name not stored yet.
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}

float SpriteRenderer::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    // An unset name and a stored 0 read the same here; HasFloat tells them apart.
    return it == floats_.end() ? 0.0f : it->second;
}

bool SpriteRenderer::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

void SpriteRenderer::GetPropertyBlock(MaterialPropertyBlock& block) const { block.SetAll(floats_); }

void SpriteRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) { floats_ = block.AllFloats(); }

void SpriteRenderer::WorldCorners(glm::vec3 out[4]) const {
    // Without a sprite the size is zero, so all four corners fall on the object's position.
    glm::vec2 size = sprite_ ? sprite_->WorldSize() : glm::vec2(0.0f);
    glm::vec2 pivot = sprite_ ? sprite_->pivot : glm::vec2(0.5f);
    const glm::vec2 lo = sprite_ ? sprite_->drawMin : glm::vec2(0.0f), hi = sprite_ ? sprite_->drawMax : glm::vec2(1.0f);
    // The drawn part's edges about the pivot; its y runs down the texture and up the world.
    float x0 = (lo.x - pivot.x) * size.x, x1 = (hi.x - pivot.x) * size.x;
    // With height 2, pivot 0.5 and a drawn part from 0 to 0.25 down the texture, y0 = (1 - 0.25 -
    // 0.5) * 2 = 0.5 and y1 = 1.
    float y0 = (1.0f - hi.y - pivot.y) * size.y, y1 = (1.0f - lo.y - pivot.y) * size.y;
    // Flips mirror about the pivot, like a negative scale.
    if (flipX_) {
        // Edges -1 and 0 become 0 and 1: the swap keeps x0 the smaller one, so the corner order
        // survives the flip.
        std::swap(x0, x1);
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY_) {
        std::swap(y0, y1);
        y0 = -y0;
        y1 = -y1;
    }
    const glm::mat4 m = transform().LocalToWorldMatrix();
    // m * (x, y, 0, 1) as the matrix product sums it, less the terms that are zero.
    const glm::vec3 a0 = glm::vec3(m[0]) * x0, a1 = glm::vec3(m[0]) * x1;
    const glm::vec3 b0 = glm::vec3(m[1]) * y0, b1 = glm::vec3(m[1]) * y1;
    const glm::vec3 t = glm::vec3(m[3]);
    out[0] = (a0 + b0) + t;
    out[1] = (a1 + b0) + t;
    out[2] = (a1 + b1) + t;
    out[3] = (a0 + b1) + t;
}

void SpriteRenderer::CornerUvs(glm::vec2 out[4]) const {
    if (!sprite_) {
        out[0] = {0, 1}, out[1] = {1, 1}, out[2] = {1, 0}, out[3] = {0, 0};
        return;
    }
    // drawMin and drawMax are fractions of the sprite's own uv range: with u from 0.5 to 0.75, a
    // drawn part from 0.2 to 0.6 gives 0.55 to 0.65.
    const glm::vec2 span = sprite_->uvMax - sprite_->uvMin;
    float u0 = sprite_->uvMin.x + span.x * sprite_->drawMin.x, u1 = sprite_->uvMin.x + span.x * sprite_->drawMax.x;
    float vTop = sprite_->uvMin.y + span.y * sprite_->drawMin.y, vBottom = sprite_->uvMin.y + span.y * sprite_->drawMax.y;
    // With flips the corners were mirrored, so the texture goes along with them.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);
    out[0] = {u0, vBottom}, out[1] = {u1, vBottom}, out[2] = {u1, vTop}, out[3] = {u0, vTop};
}

glm::vec3 SpriteRenderer::SortPoint() const { return transform().Position(); }

bool SpriteRenderer::ScreenCorners(const glm::mat4& toScreen, const glm::vec4& r, glm::vec2 s[4]) const {
    glm::vec3 corners[4];
    WorldCorners(corners);
    // Only x and y are kept, with no divide by w, so toScreen must be affine.
    for (int i = 0; i < 4; ++i) s[i] = glm::vec2(toScreen * glm::vec4(corners[i], 1.0f));
    float minX = std::min({s[0].x, s[1].x, s[2].x, s[3].x}), maxX = std::max({s[0].x, s[1].x, s[2].x, s[3].x});
    float minY = std::min({s[0].y, s[1].y, s[2].y, s[3].y}), maxY = std::max({s[0].y, s[1].y, s[2].y, s[3].y});
    // r is x, y, width, height. The test uses the quad's bounding box, so a rotated quad near a
    // corner of the rect can pass without touching it.
    return !(maxX < r.x || minX > r.x + r.z || maxY < r.y || minY > r.y + r.w);
}

bool SpriteRenderer::MayShow(const glm::mat4& toScreen, const glm::vec4& pixelRect) {
    prepared_ = sprite_ && color_.a > 0.0f && ScreenCorners(toScreen, pixelRect, screen_);
    return prepared_;
}

void SpriteRenderer::Render(Graphics& graphics, const Camera& camera) {
    const bool prepared = prepared_;
    // Cleared before any return, so stored corners serve one Render at most and a later one cannot
    // draw at an old position.
    prepared_ = false;
    if (!sprite_ || color_.a <= 0.0f) return;
    glm::vec2 s[4];
    if (prepared)
        std::copy(screen_, screen_ + 4, s);
    else if (!ScreenCorners(camera.WorldToScreenMatrix(), camera.PixelRect(), s))
        return;  // off the camera's rect entirely: nothing to draw

    glm::vec2 uv[4];
    CornerUvs(uv);
    // One buffer for every sprite: drawing allocates nothing per sprite (drawing is on one thread).
    static std::vector<Vertex> v(4);
    for (int i = 0; i < 4; ++i) v[i] = {s[i], color_, uv[i]};
    static const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    float flash = std::clamp(GetFloat(HIT_EFFECT_BLEND), 0.0f, 1.0f);
    if (flash > 0.0f)
        graphics.DrawGeometryFlash(sprite_->texture.get(), v, quad, flash);
    else
        graphics.DrawGeometry(sprite_->texture.get(), v, quad);
}

}  // namespace marimo
