#include "enemies/EnemyDataRefs.h"

#include <cmath>
#include <string>
#include <vector>

namespace marimo {

Curve EnemyDataRead::CurveAt(const DataNode& node) {
    if (!node.IsArray()) node.Fail("expected an array of curve keys, got " + node.TypeName());
    std::vector<Keyframe> keys;
    for (const DataNode& k : node.Elements()) {
        if (!k.IsObject()) k.Fail("expected a curve key object, got " + k.TypeName());
        k.CheckFields({"time", "value", "inTangent", "outTangent"});
        Keyframe key{k.Get<float>("time"), k.Get<float>("value"), k.GetOr<float>("inTangent", 0.0f),
                     k.GetOr<float>("outTangent", 0.0f)};
        if (!std::isfinite(key.time)) k.Child("time").Fail("must be a finite number");
        if (!std::isfinite(key.value)) k.Child("value").Fail("must be a finite number");
        if (!keys.empty() && !(key.time > keys.back().time))
            k.Child("time").Fail("keys must be in rising time (the key before is at " + std::to_string(keys.back().time) + ")");
        keys.push_back(key);
    }
    if (keys.empty()) node.Fail("needs at least one key");
    return Curve(std::move(keys));
}

std::string EnemyDataRead::TemplateName(const DataNode& node, std::string_view field, const EnemyDataRefs& refs) {
    DataNode value = node.Child(field);
    std::string name = value.As<std::string>();
    if (name.empty()) value.Fail("a template name must not be empty");
    if (refs.combat.templateExists && !refs.combat.templateExists(name)) value.Fail("no template named \"" + name + "\"");
    return name;
}

float EnemyDataRead::Number(const DataNode& node, std::string_view field) {
    const float v = node.Get<float>(field);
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
