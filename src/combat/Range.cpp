/*
 * Tests points against a sphere around the object, comparing squared lengths so that no square
 * root is needed.
 */
#include "combat/Range.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace marimo {

bool Range::IsInRange(const glm::vec3& position) const {
    if (std::isinf(range)) return true;
    const glm::vec3 d = position - transform().Position();
    // With radius 5, an offset of (3, 4, 0) gives 25 < 25, so it is outside.
    return glm::dot(d, d) < range * range;
}

bool Range::IsInRange(const Component& component) const { return IsInRange(component.transform().Position()); }

float Range::DistanceFrom(const glm::vec3& position) const { return glm::distance(transform().Position(), position); }

}  // namespace marimo
