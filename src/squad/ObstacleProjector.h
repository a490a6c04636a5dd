#pragma once
// Halves a sprite's opacity while a collider on the "Interactor" layer overlaps the circle of
// _projectRadius around (position + _centerOffset), so units behind it stay visible. The colour
// is recomputed from the one read on creation every frame, so it never drifts.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class SpriteRenderer;

// The projector's designer values (squad.json "obstacleProjector"), given to it whole.
struct ObstacleProjectorDef {
    float _projectRadius = 0.0f;
    glm::vec2 _centerOffset{0.0f};
};

class ObstacleProjector : public Component, public ObstacleProjectorDef {
public:
    using Def = ObstacleProjectorDef;
    static constexpr const char* LAYER = "Interactor";

    // Editor fields.
    Ref<SpriteRenderer> _renderer;  // the SpriteRenderer on this object when unset

    const Color& OriginalColor() const { return originalColor; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Color originalColor = Color::White();
    // The layer's mask, looked up by name again only when the layer settings change.
    uint32_t mask_ = 0;
    uint32_t maskSettings_ = 0;
    bool maskKnown_ = false;
};

}  // namespace marimo
