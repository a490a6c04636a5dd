#include "platform/core/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace marimo {
namespace {
constexpr float TWO_PI = 6.28318530717958647692f;
}

float RandomSource::Value() {
    // The top 24 bits fill a float's mantissa exactly, so the result is never rounded up to 1.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float RandomSource::Range(float min, float max) {
    return min + (max - min) * Value();
}

uint32_t RandomSource::Below(uint32_t bound) {
    // Rejects the top partial block of the 32-bit range so every result is equally likely.
    const uint32_t limit = static_cast<uint32_t>((uint64_t{1} << 32) / bound * bound - 1);
    uint32_t x = NextUInt();
    while (x > limit) x = NextUInt();
    return x % bound;
}

int RandomSource::Range(int min, int max) {
    if (min == max) return min;
    const int64_t span = static_cast<int64_t>(max) - min;
    if (span > 0) return static_cast<int>(min + static_cast<int64_t>(Below(static_cast<uint32_t>(span))));
    return static_cast<int>(min - static_cast<int64_t>(Below(static_cast<uint32_t>(-span))));
}

glm::vec2 RandomSource::InsideUnitCircle() {
    // sqrt of a uniform radius keeps the density even over the area.
    const float r = std::sqrt(Value());
    const float angle = TWO_PI * Value();
    return {r * std::cos(angle), r * std::sin(angle)};
}

glm::vec3 RandomSource::OnUnitSphere() {
    // Uniform height and angle around it give a uniform surface (Archimedes).
    const float z = 2.0f * Value() - 1.0f;
    const float angle = TWO_PI * Value();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

glm::vec3 RandomSource::InsideUnitSphere() {
    const glm::vec3 direction = OnUnitSphere();
    return direction * std::cbrt(Value());
}

}  // namespace marimo
