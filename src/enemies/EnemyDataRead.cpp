/*
 * Applies the enemy files' own rules on top of the shared readers: a curve without keys is refused
 * at its node, and a template reference is cut down to its name.
 */
#include "enemies/EnemyDataRead.h"

#include "combat/DataReferences.h"
#include "platform/assets/CurveData.h"
#include "platform/assets/TemplateData.h"

namespace marimo {

Curve EnemyDataRead::CurveAt(const DataNode& node) {
    Curve curve = ReadCurve(node);
    if (curve.Length() == 0) node.Fail("needs at least one key");
    return curve;
}

std::string EnemyDataRead::TemplateName(const DataNode& node, std::string_view field, const LoadContext& context) {
    return TemplateNamed(node.Child(field), context).name;
}

}  // namespace marimo
