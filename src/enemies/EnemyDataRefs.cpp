/*
 * Reads and checks single values for the enemy data loaders. The number readers build on one
 * another: NonNegative and Positive both go through Number, so they compare finite values only. A
 * failure is raised on the field's own node, so the error points at that field.
 */
#include "enemies/EnemyDataRefs.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/assets/CurveData.h"
#include "platform/assets/TemplateData.h"

namespace marimo {

Curve EnemyDataRead::CurveAt(const DataNode& node) {
    Curve curve = ReadCurve(node);
    // A curve without keys reads 0, which as a speed factor would keep an enemy from ever walking.
    if (curve.Length() == 0) node.Fail("needs at least one key");
    return curve;
}

std::string EnemyDataRead::TemplateName(const DataNode& node, std::string_view field, const EnemyDataRefs& refs) {
    return ReadTemplateName(node.Child(field), refs.combat.templateExists).name;
}

float EnemyDataRead::Number(const DataNode& node, std::string_view field) {
    const float v = node.Get<float>(field);
    // A NaN would pass the "below 0" test in NonNegative, so it has to be caught here.
    if (!std::isfinite(v)) node.Child(field).Fail("must be a finite number");
    return v;
}

float EnemyDataRead::NonNegative(const DataNode& node, std::string_view field) {
    const float v = Number(node, field);
    if (v < 0.0f) node.Child(field).Fail("must be 0 or more");
    return v;
}

float EnemyDataRead::Positive(const DataNode& node, std::string_view field) {
    const float v = Number(node, field);
    if (!(v > 0.0f)) node.Child(field).Fail("must be greater than 0");
    return v;
}

}  // namespace marimo
