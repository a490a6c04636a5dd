#pragma once
// World-space geometry of a collider, read from its object's transform now (internal to the
// physics; Box2D types).

#include <box2d/box2d.h>
#include <glm/glm.hpp>

namespace marimo {

class Collider2D;
class Transform;

// Where a collider's shape sits in the world, without building the shape: the cheap per-step check.
struct ColliderPlacement {
    glm::vec2 center{0.0f};  // world centre of the shape
    float angle = 0.0f;      // world angle, radians
    glm::vec2 scale{1.0f};   // the object's world scale (x, y), absolute
};

class ColliderGeometry {
public:
    static ColliderPlacement PlaceOf(const Collider2D& collider);

    // The collider's shape placed in the world.
    static ColliderGeometry Of(const Collider2D& collider);

    // Whether the collider's shape, placed in the world now, overlaps the circle: the same answer
    // as Of(collider).OverlapsCircle, without building Box2D shapes (and, for a centred circle,
    // without its angle).
    static bool CircleOverlaps(const Collider2D& collider, glm::vec2 center, float radius);
    // A circle holding the collider's shape as placed in the world now (its centre and a radius
    // no smaller than the shape's farthest point), for ruling it out of a query cheaply.
    static void BoundingCircle(const Collider2D& collider, glm::vec2& center, float& radius);
    // Rotation about z of a transform, radians.
    static float AngleOf(const Transform& transform);
    // The same for the collider's object, kept while its rotation stays the same.
    static float AngleOf(const Collider2D& collider);

    const b2Shape& Shape() const;
    // The shape with its centre at `localCenter` and turned by `localAngle` (body space).
    void BuildLocal(glm::vec2 localCenter, float localAngle, b2CircleShape& circle, b2PolygonShape& box) const;
    bool IsCircle() const { return isCircle_; }

    bool TestPoint(glm::vec2 point) const;
    bool OverlapsCircle(glm::vec2 center, float radius) const;
    // Fraction of the segment p1 -> p2 where it enters the shape, with the normal there.
    bool RayCast(glm::vec2 p1, glm::vec2 p2, float& fraction, glm::vec2& normal) const;

    glm::vec2 center{0.0f};   // world centre of the shape
    float angle = 0.0f;       // world angle of the shape
    float radius = 0.0f;      // circles, scaled
    glm::vec2 halfSize{0.0f}; // boxes, scaled
    glm::vec2 scale{1.0f};    // the object's world scale (x, y)

private:
    bool isCircle_ = true;
    b2CircleShape circle_;
    b2PolygonShape box_;
    b2Transform xf_;
};

}  // namespace marimo
