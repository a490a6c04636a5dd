/*
 * Takes one snapshot of the fight from the live objects of the world. The positions of living,
 * active marimos are gathered first, as the enemy count then measures each enemy against them;
 * with no marimo left, no enemy counts as near.
 */
#include "audio/FightReading.h"

#include <vector>

#include "economy/LevelManager.h"
#include "economy/TotemBase.h"
#include "enemies/EnemyActor.h"
#include "squad/MarimoActor.h"

namespace marimo {

FightReading FightReading::Of(World& world, float nearRadius) {
    FightReading r;
    std::vector<glm::vec2> squad;
    for (MarimoActor* m : world.FindObjectsOfType<MarimoActor>())
        if (!m->IsDied() && m->IsActiveAndEnabled()) squad.push_back(glm::vec2(m->transform().Position()));
    r.marimosAlive = static_cast<int>(squad.size());
    const float r2 = nearRadius * nearRadius;
    for (EnemyActor* e : world.FindObjectsOfType<EnemyActor>()) {
        if (e->IsDied() || !e->IsActiveAndEnabled()) continue;
        const glm::vec2 p(e->transform().Position());
        for (const glm::vec2& m : squad) {
            const glm::vec2 d = p - m;
            // Compares squared distances to spare the root: with radius 4, an enemy 3 across and 2
            // up gives 13 against 16 and counts.
            if (d.x * d.x + d.y * d.y <= r2) {
                ++r.enemiesNear;
                // One marimo in reach is enough; going on would count the same enemy once per
                // marimo.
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
