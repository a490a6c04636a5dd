#pragma once
// A homing shot that explodes on arrival: the target takes the full value, then every opponent
// inside the blast (the target included) burns for _damageCount ticks of the value divided by
// the count, rounded up. When the target is gone before arrival there is no direct hit, but the
// blast still burns whoever stands at the last destination.

#include <memory>

#include "combat/HomingProjectile.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace marimo {

class AudioObject;
class ParticleSystem;
class Range;

// The blast's designer values (a "Fireball" entry of projectiles.json); the flight's are the
// HomingProjectile::Def beside them.
struct HomingFireballAttackDef {
    int _damageCount = 1;                        // burn ticks; below 1 nothing burns
    float _tickInterval = 0.3f;                  // seconds between ticks
    std::shared_ptr<AudioObject> _explosionSfx;  // optional
    Template _explosionParticlePrefab;           // optional
};

class HomingFireballAttack : public HomingProjectile, public HomingFireballAttackDef {
public:
    using Def = HomingFireballAttackDef;

    // Editor fields.
    Ref<marimo::Range> range;            // the blast area, around the fireball
    Ref<ParticleSystem> _trailParticle;  // optional; stopped and left behind

    void ReceiveDamageTo(marimo::Damage& damage, Actor* actor) override;
    void Finally() override;

    // The damage of one burn tick for this fireball's record.
    int TickDamage() const;
};

}  // namespace marimo
