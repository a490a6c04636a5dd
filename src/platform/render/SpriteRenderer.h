#pragma once
// Draws a sprite as a quad in world space: its object's transform places it (so a billboard
// copies the camera's rotation, and a negative x scale mirrors it), the sprite's pivot sits on
// the object's position and its size is the sprite's world size.
//
// Float properties are the per-renderer material values; "_HitEffectBlend" (0 = none, 1 = all
// white) blends the sprite toward white, keeping its alpha.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace marimo {

class SpriteRenderer : public Renderer {
public:
    static constexpr const char* HIT_EFFECT_BLEND = "_HitEffectBlend";

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // Multiplies the texels; alpha 0 hides the sprite.
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    // Unset names read 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;
    // Copies this renderer's overrides into `block`, replacing what it held.
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    // The renderer's overrides become exactly the block's (an empty block clears them).
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    // The drawn quad's corners in world space (bottom-left, bottom-right, top-right, top-left of
    // the sprite before flips): the sprite's drawn part (Sprite::drawMin..drawMax), empty without
    // a sprite. CornerUvs gives the texture coordinates at those corners, flips applied.
    void WorldCorners(glm::vec3 out[4]) const;
    void CornerUvs(glm::vec2 out[4]) const;

    glm::vec3 SortPoint() const override;
    bool MayShow(const glm::mat4& toScreen, const glm::vec4& pixelRect) override;
    void Render(Graphics& graphics, const Camera& camera) override;

private:
    // The quad's corners in output pixels (WorldCorners' order); false when it misses the rect.
    bool ScreenCorners(const glm::mat4& toScreen, const glm::vec4& pixelRect, glm::vec2 out[4]) const;

    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
    MaterialPropertyBlock::Floats floats_;
    // Worked out by MayShow for the Render that follows it.
    glm::vec2 screen_[4];
    bool prepared_ = false;
};

}  // namespace marimo
