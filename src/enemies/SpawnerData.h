#pragma once
// The spawner's designer values, read strictly from assets/data/spawner.json:
//
//   { "spawner": { "inRange": 18, "outRange": 11,
//                  "minion": "EnemyMinion",
//                  "eliteMob1": "EnemyElite1", "eliteMob2": "EnemyElite2", "eliteMob3": "EnemyElite3",
//                  "eliteMobLevelFrom1": 3, "eliteMobLevelFrom2": 5, "eliteMobLevelFrom3": 8,
//                  "eliteMobInterval1": 8, "eliteMobInterval2": 12, "eliteMobInterval3": 20,
//                  "intervalPerLevel": [ { "time": 0, "value": 2.5 }, ... ] } }
//
// Every field is required. A ring that can never serve (inRange not above outRange, a negative
// radius, or, when the battlefield is given, a ring wholly outside it around a point the cursor
// can reach) is refused with a DataError naming both values; so are intervals of 0 or less (also any key of
// intervalPerLevel), negative levels and templates that are not registered.

#include "enemies/AutoEnemyGenerator.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

struct SpawnerData : AutoEnemyGenerator::Def {
    static constexpr const char* FILE_NAME = "data/spawner.json";

    // The file's section ("spawner"). The battlefield to check the ring against is the
    // context's SpawnArea::Field; without one only the radii are checked.
    static SpawnerData Read(const DataNode& spawner, const LoadContext& context = {});
};

}  // namespace marimo
