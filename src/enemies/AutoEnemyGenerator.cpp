/*
 * Spawns enemies by routines that never end: Start launches one for minions, and LevelChanged adds
 * one per elite kind at that kind's level. They share Generate, which applies the cap, draws a
 * point around the cursor and makes the enemy. After a refused spawn the routine carries on with
 * its next wait.
 */
#include "enemies/AutoEnemyGenerator.h"

#include "economy/LevelManager.h"
#include "enemies/EnemyActor.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "squad/PlayerCursor.h"

namespace marimo {

void AutoEnemyGenerator::Awake() {
    // outRange goes first: it is the inner radius despite its name.
    area_ = SpawnArea(outRange, inRange, field);
    if (auto problem = area_.Problem())
        Log::Error(Format("Spawner '{0}' with outRange {1} and inRange {2}: {3}",
                          {gameObject().Name(), outRange, inRange, *problem}));
}

void AutoEnemyGenerator::Start() { StartRoutine(MinionRoutine()); }

glm::vec2 AutoEnemyGenerator::Center() const {
    PlayerCursor* cursor = PlayerCursor::Current();
    return cursor ? glm::vec2(cursor->transform().Position()) : glm::vec2(0.0f);
}

GameObject* AutoEnemyGenerator::Generate(const Template& actor) {
    if (EnemyActor::Count() > MAX_ENEMY_COUNT) return nullptr;
    if (!actor.IsSet()) {
        Log::Error("Spawner '" + gameObject().Name() + "' was asked for an enemy template that is not set");
        return nullptr;
    }
    if (!PlayerCursor::Current()) {
        Log::Error("Spawner '" + gameObject().Name() + "' has no player cursor to spawn around; spawn skipped");
        return nullptr;
    }
    const glm::vec2 center = Center();
    const SpawnArea::Draw draw = area_.DrawPoint(center, Random::Source());
    if (!draw.point) {
        Log::Warning(Format("Spawner '{0}': no point of the ring {1} < d < {2} around the cursor at ({3}, {4}) "
                            "in {5} draws; this spawn is skipped",
                            {gameObject().Name(), area_.OutRange(), area_.InRange(), center.x, center.y, draw.draws}));
        return nullptr;
    }
    return &World::Current().Instantiate(actor, nullptr, *draw.point);
}

// The tests use equality so that a kind starts when the level arrives at its number; at-or-above
// would add another routine at each later level.
void AutoEnemyGenerator::LevelChanged(int level) {
    // Each on its own, so kinds that share a threshold start together.
    if (level == eliteMobLevelFrom1) StartRoutine(MobGenerateTimer(eliteMob1, eliteMobInterval1));
    if (level == eliteMobLevelFrom2) StartRoutine(MobGenerateTimer(eliteMob2, eliteMobInterval2));
    if (level == eliteMobLevelFrom3) StartRoutine(MobGenerateTimer(eliteMob3, eliteMobInterval3));
}

// The template is taken by value because the routine outlives the call that starts it. The first
// elite comes at once, then the interval.
Routine AutoEnemyGenerator::MobGenerateTimer(Template mob, float interval) {
    while (true) {
        Generate(mob);
        co_await Wait::Seconds(interval);
    }
}

Routine AutoEnemyGenerator::MinionRoutine() {
    // Subscribed before the first wait, since LevelManager raises its starting level once, in its
    // own Start, and a kind set to level 0 depends on that call.
    if (LevelManager* level = LevelManager::Current())
        level->OnChangeLevel.Subscribe(*this, [this](int newLevel) { LevelChanged(newLevel); });
    else
        Log::Error("Spawner '" + gameObject().Name() + "' found no level manager: no elite will come");
    co_await Wait::NextFrame();
    while (true) {
        LevelManager* level = LevelManager::Current();
        // Read anew each round: a level gained during a wait changes the next interval, not the
        // running one.
        const float interval = intervalPerLevel.Evaluate(static_cast<float>(level ? level->Level0() : 0));
        co_await Wait::Seconds(interval);
        Generate(minion);
    }
}

}  // namespace marimo
