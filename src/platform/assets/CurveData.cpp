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
        return std::numeric_limits<float>::infinity();
    }
    const float v = t.As<float>();
    if (std::isnan(v)) t.Fail("must be a number");
    return v;
}

}  // namespace

Curve ReadCurve(const DataNode& node) {
    if (!node.IsObject()) node.Fail("expected a curve object, got " + node.TypeName());
    node.CheckFields({"keys"});
    DataNode keys = node.Child("keys");
    if (!keys.IsArray()) keys.Fail("expected an array of keys, got " + keys.TypeName());
    if (keys.Size() == 0) keys.Fail("a curve needs at least one key");
    std::vector<Keyframe> out;
    out.reserve(keys.Size());
    for (const DataNode& key : keys.Elements()) {
        if (!key.IsObject()) key.Fail("expected a key object, got " + key.TypeName());
        key.CheckFields({"time", "value", "inTangent", "outTangent"});
        Keyframe k;
        k.time = ReadFinite(key, "time");
        k.value = ReadFinite(key, "value");
        k.inTangent = ReadTangent(key, "inTangent");
        k.outTangent = ReadTangent(key, "outTangent");
        out.push_back(k);
    }
    return Curve(std::move(out));
}

Curve ReadCurve(const DataNode& object, std::string_view field) { return ReadCurve(object.Child(field)); }

}  // namespace marimo
