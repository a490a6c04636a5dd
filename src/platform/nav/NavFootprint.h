#pragma once
// The ground footprint of something agents must walk around: a box (centre, full size, turned
// by angleDegrees about z) or a circle. World units, on the z = 0 plane.

#include <glm/glm.hpp>

namespace marimo {

struct NavFootprint {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 center{0.0f};
    glm::vec2 size{1.0f};      // boxes
    float angleDegrees = 0.0f;  // boxes
    float radius = 0.5f;       // circles

    static NavFootprint Box(glm::vec2 center, glm::vec2 size, float angleDegrees = 0.0f) {
        NavFootprint f;
        f.kind = Kind::Box;
        f.center = center;
        f.size = size;
        f.angleDegrees = angleDegrees;
        return f;
    }
    static NavFootprint Circle(glm::vec2 center, float radius) {
        NavFootprint f;
        f.kind = Kind::Circle;
        f.center = center;
        f.radius = radius;
        return f;
    }
};

}  // namespace marimo
