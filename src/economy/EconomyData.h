#pragma once
// Designer values of the run's numbers, the totems and the gold pieces, read strictly from
// assets/data/economy.json:
//
//   { "level": { "bgm": "play", "levelUpSfx": "levelup" (optional),
//                "goldObjectives": [ { "time": 0, "value": 10 }, ... ],
//                "EnemyHealthIncreasePerLevel": [ { "time": 0, "value": 1 }, ... ] },
//     "energy": { "defaultEnergy": 0, "energyPerTotem": 2 },
//     "capacity": { "_defaultCapacity": 4, "_capacityPerTotem": 1 },
//     "goldIndicator": { "_tweenDuration": 0.4 },
//     "goldCollector": { "_autoCollectRange": 2.5, "_collectInterval": 0.03 },
//     "goldCollectObject": { "zScale": 1.2, "zPos01": [ ... ], "_moveDuration": 0.45,
//                            "_randomOffsetRange": 0.4, "sfx": "pickup" },
//     "totem": { "_totemSprites": ["totem_1", "totem_2"], "buildSfx": "build",
//                "dropHeight": 2.5, "dropDuration": 0.35 },
//     "indicator": { "uiOffset": [0, 260] },
//     "navigator": { "_borderSizeMin": [90, 90], "_borderSizeMax": [90, 160],
//                    "_opacityByDistance": [ ... ], "_scaleByDistance": [ ... ] } }
//
// The ground's up is -z, so an arc that lifts the piece toward the camera has a negative zScale.
// Curve keys are { "time", "value" } with optional "inTangent" and "outTangent", in rising
// time. Sound fields are optional and name sound cues. A broken file raises DataError naming
// the file and the JSON path.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/DataReferences.h"
#include "combat/Range.h"
#include "economy/EnergyManager.h"
#include "economy/GoldCollectObject.h"
#include "economy/GoldCollector.h"
#include "economy/GoldIndicator.h"
#include "economy/LevelManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/Totem.h"
#include "platform/assets/CurveData.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Curve.h"
#include "presentation/UISpaceCoordinator.h"
#include "presentation/UITotemNavigator.h"

namespace marimo {

class AudioObject;

struct EconomyData {
    static constexpr const char* FILE_NAME = "data/economy.json";

    struct Level : LevelManager::Def {
        std::string bgmName;                      // "" when not set
        std::shared_ptr<AudioObject> levelUpSfx;  // played on every level-up after the start; optional
    } level;
    EnergyManager::Def energy;
    MarimoCapacity::Def capacity;
    GoldIndicator::Def goldIndicator;
    struct Collector : GoldCollector::Def {
        Range::Def autoCollectRange;  // the Range beside it
    } goldCollector;
    struct GoldCollectObject : GoldCollectObjectDef {
        std::string sfxName;
    } goldCollectObject;
    struct Totem : TotemDef {
        std::vector<std::string> sprites;  // sprite names, at least one
        std::string buildSfxName;
        float dropHeight = 0.0f;    // world units above its place where the drop starts
        float dropDuration = 0.0f;  // seconds until it lands
    } totem;
    UISpaceCoordinatorDef indicator;  // the base's counters over its screen point
    // Presentation's own Defs: presentation lies below economy.
    UITotemNavigatorDef navigator;

    static EconomyData Read(const DataNode& root, const LoadContext& context = {});
};

}  // namespace marimo
