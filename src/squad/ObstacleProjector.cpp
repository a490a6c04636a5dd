/*
 * Fades a sprite by redoing its alpha every frame from a stored colour. Awake settles the renderer
 * and captures that colour once; LateUpdate counts overlapping colliders and writes the result,
 * and does nothing without a renderer.
 */
#include "squad/ObstacleProjector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

void ObstacleProjector::Awake() {
    if (!_renderer) _renderer = GetComponent<SpriteRenderer>();
    if (SpriteRenderer* sprite = _renderer.Get())
        originalColor = sprite->GetColor();
    else
        Log::Error("ObstacleProjector on '" + gameObject().Name() + "' has no sprite renderer");
}

void ObstacleProjector::LateUpdate() {
    SpriteRenderer* sprite = _renderer.Get();
    if (!sprite) return;
    const glm::vec2 centre = glm::vec2(transform().Position()) + _centerOffset;
    // The flag forces a lookup on the first frame, when a settings version of 0 would otherwise
    // match maskSettings_ and leave the mask empty.
    if (!maskKnown_ || maskSettings_ != Physics2D::LayerSettingsVersion()) {
        mask_ = Physics2D::LayerMask({LAYER});
        maskSettings_ = Physics2D::LayerSettingsVersion();
        maskKnown_ = true;
    }
    const int count = Physics2D::OverlapCircleCount(centre, _projectRadius, mask_);
    Color color = originalColor;
    // An original alpha of 0.8 becomes 0.4 however many colliders overlap.
    color.a *= count > 0 ? 0.5f : 1.0f;
    sprite->SetColor(color);
}

}  // namespace marimo
