/*
 * Stores a radius only after checking it, and asks for a rebuild only when the value differs.
 */
#include "platform/physics/CircleCollider2D.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace marimo {

void CircleCollider2D::SetRadius(float radius) {
    // NaN fails the comparison and is refused by the negation; isfinite refuses infinity.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        throw std::invalid_argument("CircleCollider2D::SetRadius: radius must be > 0, got " + std::to_string(radius));
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeChanged();
}

ColliderShape CircleCollider2D::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = offset();
    s.radius = radius_;
    return s;
}

}  // namespace marimo
