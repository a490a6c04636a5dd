/*
 * Takes one snapshot of the fight per call and keeps nothing between calls. Living actors of the
 * given world are split into squad and enemy positions, which are then compared pair by pair. The
 * level and the complete bases are added from their own registries.
 */
#include "flow/FightWatch.h"

#include <vector>

#include "combat/Actor.h"
#include "economy/LevelManager.h"
#include "economy/TotemBase.h"
#include "enemies/EnemyActor.h"
#include "platform/core/World.h"
#include "squad/MarimoActor.h"

namespace marimo {

FightReading FightWatch::Read(World& world, float nearRadius) {
    FightReading r;
    // The actors' registry, not a walk over every object: this runs a few times a second.
    std::vector<glm::vec2> squad, enemies;
    for (Actor* a : Actor::CurrentActiveInstances()) {
        if (a->IsDied() || &a->gameObject().GetWorld() != &world) continue;
        if (dynamic_cast<MarimoActor*>(a))
            squad.push_back(glm::vec2(a->transform().Position()));
        else if (dynamic_cast<EnemyActor*>(a))
            enemies.push_back(glm::vec2(a->transform().Position()));
    }
    r.marimosAlive = static_cast<int>(squad.size());
    const float r2 = nearRadius * nearRadius;
    // The break counts an enemy once however many marimos it is near. Squares are compared to
    // spare the root: with nearRadius 5, offsets 3 and 4 give 9 + 16 = 25, which still counts.
    for (const glm::vec2& p : enemies) {
        for (const glm::vec2& m : squad) {
            const glm::vec2 d = p - m;
            if (d.x * d.x + d.y * d.y <= r2) {
                ++r.enemiesNear;
                break;
            }
        }
    }
    if (LevelManager* level = LevelManager::Current()) r.level = level->Level0();
    for (TotemBase* base : TotemBase::ActiveInstances())
        if (base->TotemComplete()) ++r.basesComplete;
    return r;
}

}  // namespace marimo
