#pragma once
// Readers shared by the enemy data files. Their references to unit kinds, attack methods, sound
// cues and templates are read through combat/DataReferences.h.

#include <string>
#include <string_view>

#include "platform/assets/DataNode.h"
#include "platform/core/Curve.h"

namespace marimo {

class LoadContext;

struct EnemyDataRead {
    // An array of { "time", "value" } keys with optional "inTangent" and "outTangent", in rising time.
    static Curve CurveAt(const DataNode& node);
    // A non-empty template name, checked against the registered templates.
    static std::string TemplateName(const DataNode& node, std::string_view field, const LoadContext& context);
};

}  // namespace marimo
