#pragma once
// One enemy kind's designer values, read strictly from assets/data/enemies.json:
//
//   { "enemies": { "EnemyMinion": {
//        "basicData": "enemy_minion",           // a kind of actor_basic_data.json
//        "stunDuration": 0.25, "_priority": 0,
//        "_lifeCycleUpdateInterval": 0.2, "_overMovingDistance": 1.0,
//        "_moveSpeedMultiplierPerDistance": [ { "time": 0, "value": 1 } ],
//        "agentRadius": 0.35, "hitRadius": 0.4,    // the circle shots hit
//        "deathParticle": "EnemyPoof",              // the effect template left where it dies
//        "attack": { "_method": "enemy_bite", "_attackPredelay": 0.3, "range": 0.9 },
//        "drop": { "itemPrefab": "GoldCoin", "dropCount": 2, "spreadForce": 1.5 } }, ... } }
//
// The kind's name is its template's name. Every field is required. Names of basic data, attack
// methods and templates are checked when the lookups are given; a broken value raises a
// DataError naming the file and JSON path.

#include <memory>
#include <string>
#include <vector>

#include "combat/FeedbackController.h"
#include "combat/Range.h"
#include "enemies/EnemyActor.h"
#include "enemies/EnemyAutoAttacker.h"
#include "enemies/EnemyDataRead.h"
#include "enemies/ItemDropper.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Curve.h"

namespace marimo {

class ActorBasicData;
class AttackMethod;

struct EnemyKindData {
    static constexpr const char* FILE_NAME = "data/enemies.json";

    std::string name;
    std::string basicDataName;
    EnemyActor::Def actor;  // its basicData null without a lookup
    float agentRadius = 0.3f;
    float hitRadius = 0.3f;
    FeedbackController::Def death;  // "deathParticle": the effect template left where it dies

    std::string methodName;
    EnemyAutoAttacker::Def attacker;  // its method null without a lookup
    Range::Def attackRange;           // "attack.range"

    ItemDropper::Def drop;

    static EnemyKindData FromData(const std::string& name, const DataNode& node, const LoadContext& context = {});
    // The file's section ("enemies"), every member one asset in file order.
    static std::vector<EnemyKindData> Read(const DataNode& kinds, const LoadContext& context = {});
};

}  // namespace marimo
