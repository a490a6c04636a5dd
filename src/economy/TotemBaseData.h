#pragma once
// The totem bases of the play scene, read strictly from assets/data/totem_bases.json:
//
//   { "totemBases": [ { "name": "North", "position": [0, 8], "_totemSpacing": 0.6,
//                       "_goldNeedsCounts": [10, 25, 45] }, ... ] }
//
// Every base needs at least one objective and every objective must be 1 or more: a base with
// none would fail on its first frame, and one of 0 or less would never complete, so the game
// could never be cleared. Names must be unique. A broken file raises DataError naming the file,
// the JSON path and the base.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/TotemBase.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

// One base: the TotemBase's Def, and the name and place its template builds it with.
struct TotemBaseData : TotemBaseDef {
    static constexpr const char* FILE_NAME = "data/totem_bases.json";

    std::string name;
    glm::vec2 position{0.0f};  // on the ground plane

    // The file's section ("totemBases"): a list of bases with distinct names.
    static std::vector<TotemBaseData> Read(const DataNode& bases, const LoadContext& context = {});
};

}  // namespace marimo
