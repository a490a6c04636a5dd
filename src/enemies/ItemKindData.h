#pragma once
// One item kind's designer values, read strictly from assets/data/items.json:
//
//   { "items": { "GoldCoin": {
//        "_sprites": ["coin_1", "coin_2", "coin_3"],   // at least one sprite name
//        "_randomRotationRange": 25, "claimPredelay": 0.4,
//        "colliderRadius": 0.3, "linearDamping": 4.0,
//        "_lifetime": 20, "_fadeDuration": 3,   // seconds; a lifetime of 0 keeps it until claimed
//        "_pullRange": 1.5, "_pullSpeed": 2,    // drift toward a marimo this near; 0: none
//        "feedback": { "sfx": "pickup", "_particlePrefab": "GoldSpark", "particleGenerateRandomRange": 0.2 } } } }
//
// The kind's name is its template's name. In "feedback" every field is optional; the rest is
// required. A broken value raises a DataError naming the file and JSON path.

#include <memory>
#include <string>
#include <vector>

#include "combat/FeedbackController.h"
#include "enemies/EnemyDataRead.h"
#include "enemies/Item.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

class AudioObject;

struct ItemKindData {
    static constexpr const char* FILE_NAME = "data/items.json";

    std::string name;
    std::vector<std::string> sprites;
    Item::Def item;
    float colliderRadius = 0.3f;
    float linearDamping = 0.0f;
    std::string sfxName;               // "" when not set
    FeedbackController::Def feedback;  // its sfx null when not set or without a lookup

    static ItemKindData FromData(const std::string& name, const DataNode& node, const LoadContext& context = {});
    // The file's section ("items"), every member one asset in file order.
    static std::vector<ItemKindData> Read(const DataNode& kinds, const LoadContext& context = {});
};

}  // namespace marimo
