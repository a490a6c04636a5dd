#pragma once
// The point the player steers over the battlefield. The camp travels with it and it carries the
// squad's shared enemy finder. It moves each physics step by the steering input, within a
// bound centred on boundCenter (the field's centre, the origin by default):
// |x - boundCenter.x| <= boundHalfSize.x - boundOffset.x, likewise y; z = 0. Steered, it also
// stays on the main camera's screen, out of the screenMargin01 bands (sides, top, bottom), so
// it can never run off the picture ahead of the squad.
// Its marker (_cursorVisualizer) is detached on the first frame and trails it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Plane.h"

namespace marimo {

class CanvasSpaceHelper;
class EnemyFinder;

// The cursor's designer values (squad.json "cursor", the bound from battlefield.json), which
// its template gives it whole.
struct PlayerCursorDef {
    float cursorMoveSpeed = 0.0f;  // world units per second
    glm::vec2 boundHalfSize{0.0f};
    glm::vec2 boundOffset{0.0f};
    glm::vec2 boundCenter{0.0f};
    glm::vec3 screenMargin01{0.0f};      // sides, top, bottom: fractions of the camera's rect
    float _visualizerDampFactor = 0.0f;  // per second
};

class PlayerCursor : public Component, public PlayerCursorDef {
public:
    using Def = PlayerCursorDef;

    // --- editor fields ---------------------------------------------------------------------
    Ref<CanvasSpaceHelper> canvasSpaceHelper;  // optional: the camera ray is used without it
    Ref<GameObject> _cursorVisualizer;         // optional

    // The enabled cursor, or null.
    static PlayerCursor* Current() { return current_.Get(); }
    // The plane z = 0, through the origin and the points one unit right and one unit down.
    static Plane Plane2D();

    // The finder on this object, found on creation (null when missing).
    marimo::EnemyFinder* EnemyFinder() const { return enemyFinder.Get(); }

    // Puts the cursor under the pointer, within the bound.
    void MoveToMousePosition();
    // Puts the cursor where the main camera's ray through the screen point (output pixels)
    // meets Plane2D; the world origin when it misses (or there is no camera). No bound.
    void TranslateToScreen(glm::vec2 screenPosition);
    // Logged; switch the finder's finding on / off and clear its recent list.
    void EnemyFinderActive();
    void EnemyFinderInactive();

    // The point clamped into the bound, z = 0.
    glm::vec3 ApplyBound(glm::vec3 position) const;
    // A step from `from` to `position`, kept from going further out of the part of the ground
    // plane the main camera shows inside the margins (a point already out is not pulled back);
    // unchanged without a camera.
    glm::vec3 ApplyScreenBound(glm::vec3 from, glm::vec3 position) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    friend struct PlayerCursorStatics;
    Ref<marimo::EnemyFinder> enemyFinder;
    static inline Ref<PlayerCursor> current_;
};

}  // namespace marimo
