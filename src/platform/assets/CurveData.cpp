/*
 * Builds a Curve from a JSON array, checking each key before it is added, so reading stops at the
 * first bad one. Number and tangent checks fail on the field's own node, so the error points at
 * the field and not just at its key.
 */
#include "platform/assets/CurveData.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace marimo {

namespace {

float ReadFinite(const DataNode& key, std::string_view field) {
    const float v = key.Get<float>(field);
    if (!std::isfinite(v)) key.Child(field).Fail("must be a finite number");
    return v;
}

float ReadTangent(const DataNode& key, std::string_view field) {
    if (!key.Has(field)) return 0.0f;
    DataNode t = key.Child(field);
    if (t.IsString()) {
        if (t.As<std::string>() != "step") t.Fail("expected a number or \"step\", got \"" + t.As<std::string>() + "\"");
        // Infinity is how a step is stored in the keyframe.
        return std::numeric_limits<float>::infinity();
    }
    const float v = t.As<float>();
    // Unlike ReadFinite this lets infinity through, since it means a step.
    if (std::isnan(v)) t.Fail("must be a number");
    return v;
}

}  // namespace

Curve ReadCurve(const DataNode& node) {
    if (!node.IsArray()) node.Fail("expected an array of curve keys, got " + node.TypeName());
    std::vector<Keyframe> out;
    out.reserve(node.Size());
    for (const DataNode& key : node.Elements()) {
        if (!key.IsObject()) key.Fail("expected a curve key object, got " + key.TypeName());
        // Without this a misspelt tangent would quietly be read as the default 0.
        key.CheckFields({"time", "value", "inTangent", "outTangent"});
        Keyframe k;
        k.time = ReadFinite(key, "time");
        k.value = ReadFinite(key, "value");
        k.inTangent = ReadTangent(key, "inTangent");
        k.outTangent = ReadTangent(key, "outTangent");
        // Equal times are refused too: with 0, 0.5, 0.5 the third key fails.
        if (!out.empty() && !(k.time > out.back().time))
            key.Child("time").Fail("keys must be in rising time (the key before is at " + std::to_string(out.back().time) +
                                   ")");
        out.push_back(k);
    }
    return Curve(std::move(out));
}

Curve ReadCurve(const DataNode& object, std::string_view field) { return ReadCurve(object.Child(field)); }

}  // namespace marimo
