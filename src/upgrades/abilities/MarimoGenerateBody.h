#pragma once
// What the two effects that add a marimo (abilities::MarimoGenerate and
// blessings::MarimoGenerate) have in common: their prefabs, reading them, and placing them.

#include "platform/core/World.h"

namespace marimo {

class DataNode;
class LoadContext;

class MarimoGenerateBody {
public:
    Template _actorPrefab;     // a MarimoActor template
    Template _particlePrefab;  // optional

protected:
    // One marimo and, when set, one particle effect, both unrotated at the squad's average
    // position. Main thread only.
    void Generate() const;
    // "_actorPrefab" (required) and "_particlePrefab" (optional); a DataError at the field.
    void ReadPrefabs(const DataNode& node, const LoadContext& context);
};

}  // namespace marimo
