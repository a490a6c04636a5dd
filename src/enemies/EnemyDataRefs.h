#pragma once
// How the enemy data files resolve their references while loading. Each lookup is optional:
// without one, the names are kept unchecked (tools, tests that build what they need).

#include <functional>
#include <memory>
#include <string>

#include "combat/CombatDataRefs.h"
#include "platform/assets/DataNode.h"
#include "platform/core/Curve.h"

namespace marimo {

class ActorBasicData;
class AttackMethod;

struct EnemyDataRefs {
    CombatDataRefs combat;  // sound cues and template names
    std::function<std::shared_ptr<ActorBasicData>(const std::string& name)> basicData;
    std::function<std::shared_ptr<AttackMethod>(const std::string& name)> attackMethod;
};

// Shared readers of the enemy data files.
struct EnemyDataRead {
    // An array of { "time", "value" } keys with optional "inTangent" and "outTangent", in rising time.
    static Curve CurveAt(const DataNode& node);
    // A non-empty template name, checked against the registered templates when a lookup is given.
    static std::string TemplateName(const DataNode& node, std::string_view field, const EnemyDataRefs& refs);
    static float Number(const DataNode& node, std::string_view field);  // finite
    static float NonNegative(const DataNode& node, std::string_view field);
    static float Positive(const DataNode& node, std::string_view field);
};

}  // namespace marimo
