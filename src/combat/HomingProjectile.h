#pragma once
// A shot that steers toward its target every frame and hurts it on arrival; optionally drawn
// along an arc (a lifted child node) and turned to face its drawn direction. The shot's root is
// never turned: only its child nodes are. When the target is gone it flies on to the last
// destination, delivers nothing there, and still runs Finally(). It has no life time.

#include <glm/glm.hpp>

#include "combat/Projectile.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;
class TrailRenderer;

// The homing shot's designer values (a "Homing" or "Fireball" entry of projectiles.json).
struct HomingProjectileDef {
    float _speed = 0.0f;         // world units per second
    Curve _heightPerProgress01;  // arc height above the ground (world units, positive up)
                                 // against progress; see HeightOffset in Transform.h
};

class HomingProjectile : public Projectile, public HomingProjectileDef {
public:
    using Def = HomingProjectileDef;

    // Editor fields.
    Ref<GameObject> _rotateBase;  // optional child turned to face the flight
    Ref<GameObject> _heightBase;  // optional child lifted to draw the arc
    Ref<TrailRenderer> trail;     // optional; left behind on arrival

    // The hit on arrival; the base delivers `damage` to `actor`.
    virtual void ReceiveDamageTo(marimo::Damage& damage, Actor* actor);
    // Runs once on arrival, after the hit. The base does nothing.
    virtual void Finally() {}

    // How far the shot has come from the launch point toward the aim point (3D, unclamped: it
    // passes 1 when the target has moved on). 1 when the two points coincide.
    float Progress01() const;
    // Unit vector from the shot to its destination; zero when it is already there.
    glm::vec2 Direction() const;

    glm::vec2 Destination() const { return destination; }

protected:
    void Start() override;
    void Update() override;

    glm::vec2 destination{0.0f};
    glm::vec2 lastPosition{0.0f};

private:
    void Arrive();
    bool arrived_ = false;
};

}  // namespace marimo
