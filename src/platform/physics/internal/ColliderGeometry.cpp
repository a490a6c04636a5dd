/*
 * Places a collider's circle or box in the world and answers overlap, point and ray questions
 * about it. Position, scale and offset are read from the object's transform at each call, while
 * the angle is cached on the collider. An object built by Of is a snapshot: its tests use the
 * stored centre, angle and Box2D shape and do not follow later movement. The static helpers work
 * out only the numbers they need and build no shape.
 */
#include "platform/physics/internal/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"

namespace marimo {

namespace {
b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 Rotate(glm::vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

float ColliderGeometry::AngleOf(const Transform& transform) {
    // The turned x axis is projected on the xy plane, so a quarter turn about z gives (0, 1) and
    // atan2 returns about 1.571. When the axis points along z the projection has no direction, and
    // 0 is returned instead.
    glm::vec3 right = transform.Rotation() * glm::vec3(1, 0, 0);
    if (std::abs(right.x) < 1e-9f && std::abs(right.y) < 1e-9f) return 0.0f;
    return std::atan2(right.y, right.x);
}

float ColliderGeometry::AngleOf(const Collider2D& collider) {
    // Most colliders never turn: the angle of the rotation seen last time is kept.
    const glm::quat q = collider.gameObject().transform().Rotation();
    // The comparison is exact, so the smallest change of rotation recomputes the angle. The cache
    // sits on the collider and is written even through a const reference.
    if (collider.angleKnown_ && q == collider.angleRotation_) return collider.angle_;
    collider.angle_ = AngleOf(collider.gameObject().transform());
    collider.angleRotation_ = q;
    collider.angleKnown_ = true;
    return collider.angle_;
}

ColliderPlacement ColliderGeometry::PlaceOf(const Collider2D& collider) {
    ColliderPlacement out;
    const Transform& t = collider.gameObject().transform();
    glm::vec3 s = t.LossyScale();
    out.scale = {std::abs(s.x), std::abs(s.y)};
    out.angle = AngleOf(collider);
    // The offset takes the signed scale while out.scale is absolute, so a mirrored object moves
    // its shape to the other side: offset (1, 0) under scale (-2, 1) at angle 0 lands 2 to the
    // left.
    out.center = glm::vec2(t.Position()) + Rotate(collider.offset() * glm::vec2(s), out.angle);
    return out;
}

ColliderGeometry ColliderGeometry::Of(const Collider2D& collider) {
    ColliderGeometry g;
    const Transform& t = collider.gameObject().transform();
    glm::vec3 p = t.Position();
    glm::vec3 s = t.LossyScale();
    g.scale = {std::abs(s.x), std::abs(s.y)};
    g.angle = AngleOf(collider);
    ColliderShape shape = collider.Shape();
    g.center = glm::vec2(p) + Rotate(shape.center * glm::vec2(s), g.angle);
    g.isCircle_ = shape.kind == ColliderShape::Kind::Circle;
    // Centre and angle live in the transform, so the shapes below are built around the origin;
    // putting the offset into them too would apply it twice.
    g.xf_.Set(ToB2(g.center), g.angle);
    if (g.isCircle_) {
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 under
        // scale (2, 3) becomes 1.5.
        g.radius = shape.radius * std::max(g.scale.x, g.scale.y);
        g.circle_.m_p.SetZero();
        // The floor keeps Box2D's shape from collapsing at zero scale; the public radius and
        // halfSize keep their unfloored values.
        g.circle_.m_radius = std::max(g.radius, 1e-4f);
    } else {
        g.halfSize = shape.halfSize * g.scale;
        g.box_.SetAsBox(std::max(g.halfSize.x, 1e-4f), std::max(g.halfSize.y, 1e-4f));
    }
    return g;
}

bool ColliderGeometry::CircleOverlaps(const Collider2D& collider, glm::vec2 c, float r) {
    const Transform& t = collider.gameObject().transform();
    const glm::vec3 p = t.Position();
    const glm::vec3 s = t.LossyScale();
    const glm::vec2 scale{std::abs(s.x), std::abs(s.y)};
    const ColliderShape shape = collider.Shape();
    const bool isCircle = shape.kind == ColliderShape::Kind::Circle;
    if (isCircle && shape.center == glm::vec2(0.0f)) {
        // Turning a zero offset moves nothing.
        const float rr = shape.radius * std::max(scale.x, scale.y) + r;
        const glm::vec2 d = c - glm::vec2(p);
        // Squared lengths avoid a root, and exact touching counts as an overlap.
        return glm::dot(d, d) <= rr * rr;
    }
    const float angle = AngleOf(collider);
    const glm::vec2 center = glm::vec2(p) + Rotate(shape.center * glm::vec2(s), angle);
    if (isCircle) {
        const float rr = shape.radius * std::max(scale.x, scale.y) + r;
        const glm::vec2 d = c - center;
        return glm::dot(d, d) <= rr * rr;
    }
    const glm::vec2 halfSize = shape.halfSize * scale;
    const glm::vec2 local = Rotate(c - center, -angle);
    // The clamp gives the box point nearest the circle's centre. With half size (1, 1) and local
    // (3, 0) that is (1, 0), 2 away, so r = 2 just overlaps; a centre inside the box has distance
    // 0.
    const glm::vec2 nearest = glm::clamp(local, -halfSize, halfSize);
    const glm::vec2 d = local - nearest;
    return glm::dot(d, d) <= r * r;
}

void ColliderGeometry::BoundingCircle(const Collider2D& collider, glm::vec2& center, float& radius) {
    const Transform& t = collider.gameObject().transform();
    const glm::vec3 p = t.Position();
    const glm::vec3 s = t.LossyScale();
    const glm::vec2 scale{std::abs(s.x), std::abs(s.y)};
    const ColliderShape shape = collider.Shape();
    center = shape.center == glm::vec2(0.0f) ? glm::vec2(p)
                                             : glm::vec2(p) + Rotate(shape.center * glm::vec2(s), AngleOf(collider));
    // A box uses its half diagonal, which holds at any angle: half size (3, 4) gives 5. The angle
    // therefore matters only for an offset centre.
    radius = shape.kind == ColliderShape::Kind::Circle ? shape.radius * std::max(scale.x, scale.y)
                                                       : glm::length(shape.halfSize * scale);
}

const b2Shape& ColliderGeometry::Shape() const {
    if (isCircle_) return circle_;
    return box_;
}

// Writes just one of the two outputs, the one IsCircle() selects, and leaves the other untouched.
// A circle ignores localAngle.
void ColliderGeometry::BuildLocal(glm::vec2 localCenter, float localAngle, b2CircleShape& circle,
                                  b2PolygonShape& box) const {
    if (isCircle_) {
        circle.m_p = ToB2(localCenter);
        circle.m_radius = std::max(radius, 1e-4f);
    } else {
        box.SetAsBox(std::max(halfSize.x, 1e-4f), std::max(halfSize.y, 1e-4f), ToB2(localCenter), localAngle);
    }
}

bool ColliderGeometry::TestPoint(glm::vec2 point) const { return Shape().TestPoint(xf_, ToB2(point)); }

bool ColliderGeometry::OverlapsCircle(glm::vec2 c, float r) const {
    if (isCircle_) {
        float rr = radius + r;
        glm::vec2 d = c - center;
        return glm::dot(d, d) <= rr * rr;
    }
    // Into the box's frame, then the nearest point of the box.
    glm::vec2 local = Rotate(c - center, -angle);
    glm::vec2 nearest = glm::clamp(local, -halfSize, halfSize);
    glm::vec2 d = local - nearest;
    return glm::dot(d, d) <= r * r;
}

bool ColliderGeometry::RayCast(glm::vec2 p1, glm::vec2 p2, float& fraction, glm::vec2& normal) const {
    b2RayCastInput input;
    input.p1 = ToB2(p1);
    input.p2 = ToB2(p2);
    // A limit of 1 ends the ray at p2, and the fraction is relative to the segment: 0.25 on (0, 0)
    // to (4, 0) means x = 1.
    input.maxFraction = 1.0f;
    b2RayCastOutput out;
    // Both shape kinds have a single child, index 0. On a miss fraction and normal keep the
    // caller's values.
    if (!Shape().RayCast(&out, input, xf_, 0)) return false;
    fraction = out.fraction;
    normal = {out.normal.x, out.normal.y};
    return true;
}

}  // namespace marimo
