#pragma once
// A straight, piercing shot: flies along its own up axis at `_speed` for `_lifeTime` seconds and
// hurts every opponent it touches once (again only after the hit list is emptied, every
// `_tickRecycleInterval` seconds). Needs a Rigidbody2D and a trigger collider on its object.
// Its direction is the rotation it was made with (a launcher visual gives it the aim).

#include <memory>
#include <unordered_map>
#include <vector>

#include "combat/Projectile.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class Actor;
class AudioObject;
class ParticleSystem;
class Rigidbody2D;
class TrailRenderer;

// The shot's designer values (a "Straight" entry of projectiles.json).
struct ProjectileObjectDef {
    float _lifeTime = 1.0f;               // seconds
    float _speed = 0.0f;                  // world units per second
    float _tickRecycleInterval = 999.0f;  // seconds between emptyings of the hit list
    Template _onDestroyParticlePrefab;    // optional; made where the shot goes
};

class ProjectileObject : public Projectile, public ProjectileObjectDef {
public:
    using Def = ProjectileObjectDef;

    // Editor fields.
    Ref<TrailRenderer> _trail;         // optional; left behind to fade
    Ref<ParticleSystem> _particle;     // optional; left behind
    std::shared_ptr<AudioObject> sfx;  // optional; played on the first frame

    // The actors hit since the list was last emptied (raw pointers: valid for this call).
    std::vector<Actor*> AlreadyReceivedActors() const;
    bool HasReceived(const Actor& actor) const;

    // Removes the shot, leaving its trail and particles behind.
    void DestroyThis();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay2D(Collider2D& other) override;

private:
    Routine RecycleRoutine();
    Routine LifeRoutine();

    Ref<Rigidbody2D> rigidbody_;
    // Keyed by address, holding a handle: an entry whose actor is gone is stale, so a new actor
    // at a reused address is never mistaken for one already hit.
    std::unordered_map<const Actor*, Ref<Actor>> alreadyReceived_;
    bool destroyed_ = false;
};

}  // namespace marimo
