#pragma once
// A seedable pseudo-random generator with the draws the game needs. The draws are computed here
// from the raw 32-bit output rather than with <random>'s distributions, whose results differ
// between standard libraries: the same seed gives the same run everywhere.
// One instance is not thread-safe; give each thread its own.

#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace marimo {

class RandomSource {
public:
    static constexpr uint32_t DEFAULT_SEED = 5489u;

    explicit RandomSource(uint32_t seed = DEFAULT_SEED) : engine_(seed) {}

    // Restarts the sequence: the same seed gives the same draws.
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // A float in [0, 1).
    float Value();
    // min + (max - min) * Value(): in [min, max) (or (max, min] when max < min).
    float Range(float min, float max);
    // An int from min up to but not including max; min when they are equal. With max < min the
    // range is mirrored: from min down to but not including max.
    int Range(int min, int max);
    // A point drawn uniformly from the disc / ball of radius 1.
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();
    // A point drawn uniformly from the sphere's surface (length 1).
    glm::vec3 OnUnitSphere();

    // The raw 32-bit output, for callers that build their own draws.
    uint32_t NextUInt() { return static_cast<uint32_t>(engine_()); }
    // Uniform in [0, bound) without modulo bias; bound must be above 0.
    uint32_t Below(uint32_t bound);

private:
    std::mt19937 engine_;
};

}  // namespace marimo
