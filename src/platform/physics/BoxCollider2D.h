#pragma once
// A box collider: `size` (full width and height, object units, scaled by the object's world
// scale) around its offset, turned with the object's z rotation.

#include "platform/physics/Collider2D.h"

namespace marimo {

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size() const { return size_; }
    // Both > 0; a bad value throws std::invalid_argument.
    void SetSize(glm::vec2 size);

    ColliderShape Shape() const override;

private:
    glm::vec2 size_{1.0f};
};

}  // namespace marimo
