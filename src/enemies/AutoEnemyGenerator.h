#pragma once
// Brings enemies into a run: minions without end, at an interval the level sets, and from chosen
// levels on up to three elite kinds, each at its own fixed interval. Every enemy appears at a
// point of the battlefield in the ring around the player's cursor (SpawnArea). While more than
// MAX_ENEMY_COUNT enemies are enabled nothing is made, so at most 41 are enabled at once.
//
// Needs the cursor (PlayerCursor::Current) and the level manager while it runs; a spawn without
// a cursor is skipped with an error, and so is one whose ring finds no point within its draw
// bound (a warning naming the ring and the cursor); the routines go on either way.

#include <glm/glm.hpp>

#include "enemies/SpawnArea.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class GameObject;

// The spawner's designer values (SpawnerData reads them from their file).
struct AutoEnemyGeneratorDef {
    float inRange = 0.0f;   // outer radius of the ring: a spawn point is nearer than this
    float outRange = 0.0f;  // inner radius of the ring: a spawn point is farther than this
    Template minion;
    Template eliteMob1, eliteMob2, eliteMob3;
    int eliteMobLevelFrom1 = 3, eliteMobLevelFrom2 = 3, eliteMobLevelFrom3 = 3;  // levels from 0
    float eliteMobInterval1 = 8.0f, eliteMobInterval2 = 8.0f, eliteMobInterval3 = 8.0f;  // seconds
    Curve intervalPerLevel;  // seconds between minions against the level
};

class AutoEnemyGenerator : public Component, public AutoEnemyGeneratorDef {
public:
    using Def = AutoEnemyGeneratorDef;

    static constexpr int MAX_ENEMY_COUNT = 40;

    // Editor fields.
    SpawnArea::Field field;  // the battlefield rectangle spawn points are drawn from

    // The cursor's world x, y, read anew on every call; the origin without a cursor.
    glm::vec2 Center() const;
    // Makes one enemy of the template at a new spawn point, at the top level of the scene.
    // Returns it, or null when the cap holds, the template is not set, or no point was found.
    GameObject* Generate(const Template& actor);
    // The handler on the level manager's OnChangeLevel: starts the elite kinds whose level this is.
    void LevelChanged(int level);
    // Forever: one elite, then `interval` seconds of game time.
    Routine MobGenerateTimer(Template mob, float interval);
    // Subscribes to the level, waits a frame, then forever waits the level's interval and makes a minion.
    Routine MinionRoutine();

    // The ring as made on creation from outRange, inRange and the field.
    const SpawnArea& Area() const { return area_; }

protected:
    void Awake() override;
    void Start() override;

private:
    SpawnArea area_;
};

}  // namespace marimo
