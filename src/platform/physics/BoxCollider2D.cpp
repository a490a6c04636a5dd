/*
 * Keeps the full size of the box, refuses a bad one before storing it, and hands out half extents.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace marimo {

void BoxCollider2D::SetSize(glm::vec2 size) {
    // The negated comparisons also refuse NaN, for which every ordering test is false.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        throw std::invalid_argument("BoxCollider2D::SetSize: both sides must be > 0, got (" + std::to_string(size.x) +
                                    ", " + std::to_string(size.y) + ")");
    if (size_ == size) return;
    size_ = size;
    MarkShapeChanged();
}

ColliderShape BoxCollider2D::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = offset();
    s.halfSize = size_ * 0.5f;
    return s;
}

}  // namespace marimo
