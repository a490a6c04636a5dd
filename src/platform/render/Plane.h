#pragma once
// An infinite plane: the points p with dot(normal, p) + distance = 0.

#include <cmath>

#include <glm/glm.hpp>

#include "platform/render/Ray.h"

namespace marimo {

struct Plane {
    glm::vec3 normal{0.0f, 0.0f, -1.0f};  // unit length
    float distance = 0.0f;

    Plane() = default;
    Plane(const glm::vec3& inNormal, const glm::vec3& inPoint)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}
    // Through three points, the normal following their winding (cross of b - a and c - a).
    Plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
        : Plane(glm::cross(b - a, c - a), a) {}

    // The ground the battlefield lies on.
    static Plane Ground() { return Plane(glm::vec3(0, 0, -1), glm::vec3(0.0f)); }

    float GetDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }

    // True when the ray meets the plane in front of its origin; `enter` is then the distance
    // along the ray. A parallel ray gives false with enter 0; a plane behind the origin gives
    // false with the (negative) distance.
    bool Raycast(const Ray& ray, float& enter) const {
        float along = glm::dot(ray.direction, normal);
        float from = -glm::dot(ray.origin, normal) - distance;
        if (std::abs(along) < 1e-7f) {
            enter = 0.0f;
            return false;
        }
        enter = from / along;
        return enter > 0.0f;
    }
};

}  // namespace marimo
