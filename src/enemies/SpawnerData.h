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

#include <array>
#include <optional>
#include <string>

#include "enemies/EnemyDataRead.h"
#include "enemies/SpawnArea.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Curve.h"

namespace marimo {

class AutoEnemyGenerator;

struct SpawnerData {
    static constexpr const char* FILE_NAME = "data/spawner.json";

    float inRange = 0.0f;
    float outRange = 0.0f;
    std::string minion;
    std::array<std::string, 3> eliteMob;
    std::array<int, 3> eliteMobLevelFrom{3, 3, 3};
    std::array<float, 3> eliteMobInterval{8.0f, 8.0f, 8.0f};
    Curve intervalPerLevel;

    // Sets the generator's editor fields, with the battlefield it spawns over; call before its
    // Awake (in a template).
    void ApplyTo(AutoEnemyGenerator& generator, const SpawnArea::Field& field) const;

    // The file's section ("spawner"). The battlefield to check the ring against is the
    // context's SpawnArea::Field; without one only the radii are checked.
    static SpawnerData Read(const DataNode& spawner, const LoadContext& context = {});
};

}  // namespace marimo
