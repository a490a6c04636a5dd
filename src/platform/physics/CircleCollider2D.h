#pragma once
// A circle collider: `radius` (object units, scaled by the larger of the object's x and y world
// scale) around its offset.

#include "platform/physics/Collider2D.h"

namespace marimo {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    // > 0; a bad value throws std::invalid_argument.
    void SetRadius(float radius);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace marimo
