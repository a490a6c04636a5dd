#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation, for designer-tuned values over
// time or level (spawn rates, scale-ups, fades).

#include <vector>

namespace marimo {

// One key: tangents are slopes in value per unit of time. An infinite tangent on either side of a
// segment holds the earlier key's value over the whole segment (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;
    // Keys in any order; they are kept sorted by time (keys with equal times keep their order).
    explicit Curve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), clamped outside.
    static Curve Linear(float t0, float v0, float t1, float v1);
    // The same value everywhere.
    static Curve Constant(float value);

    // The value at t: Hermite between the keys around t, the first or last key's value outside
    // them; 0 with no key. A NaN t gives the first key's value.
    float Evaluate(float t) const;

    // Inserts a key at its place in time order (after keys with the same time).
    void AddKey(const Keyframe& key);
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace marimo
