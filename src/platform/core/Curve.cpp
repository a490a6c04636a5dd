/*
 * Turns a list of keyframes into a continuous function of one float. The binary searches here need
 * the keys in time order, which SetKeys sets up by sorting and AddKey keeps by inserting in place.
 * The constructor and both factories go through SetKeys, so they start out ordered too.
 */
#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace marimo {

Curve::Curve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times make a step: v0 up to t0, v1 after it.
    if (t0 == t1) return Curve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
    // With both tangents equal to the chord's slope the cubic collapses to a straight line: (0,
    // 10) to (2, 20) gives slope 5, and t = 1 evaluates to 15.
    const float slope = (v1 - v0) / (t1 - t0);
    return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({Keyframe{0.0f, value, 0.0f, 0.0f}}); }

void Curve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(at, key);
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;

    // keys_[i - 1].time <= t < keys_[i].time, so the segment is never empty.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // Must come before the blend: at s = 0 the tangent weights are 0, and 0 times infinity is NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace marimo
