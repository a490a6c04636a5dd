#pragma once
// Result of Physics2D::Raycast. Reads false when nothing was hit.

#include <glm/glm.hpp>

namespace marimo {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // valid for the current call only
    glm::vec2 point{0.0f};           // world point of the hit
    glm::vec2 normal{0.0f};          // surface normal there (against the ray when it starts inside)
    float distance = 0.0f;           // from the origin
    float fraction = 0.0f;           // distance / the ray's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace marimo
