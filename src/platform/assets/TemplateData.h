#pragma once
// Template names in data files, checked against the world's templates, so a misspelt prefab
// name stops start-up with the file and JSON path instead of failing at its first use.
//
//   method->projectilePrefab = ReadTemplate(node.Child("projectilePrefab"));
//
// Every data loader (attack methods, units, abilities, items) reads its names through here.
// A name already registered passes at once. One not registered yet is checked when data
// loading ends (World::RunLoadChecks, which runs right before the first scene), since start-up
// may register templates after it loads data. Once the first scene has loaded, every template
// is registered and an unknown name fails at once. Without a world (tools) names are kept
// unchecked.

#include <string_view>

#include "platform/assets/DataNode.h"
#include "platform/core/World.h"

namespace marimo {

// The template named by this string node. An empty name or a non-string is a DataError here;
// an unknown name is a DataError at this node's file and path (now or at the load checks).
Template ReadTemplate(const DataNode& node);
// The field's template, or an unset Template when the object has no such field.
Template ReadOptionalTemplate(const DataNode& object, std::string_view field);

}  // namespace marimo
