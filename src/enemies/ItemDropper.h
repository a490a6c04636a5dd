#pragma once
// Scatters a killed enemy's loot: `dropCount` items made at the top level of the scene within
// DROP_RADIUS of this object, each pushed by a random impulse of at most `spreadForce`.

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace marimo {

class ItemDropper : public Component {
public:
    static constexpr float DROP_RADIUS = 0.5f;  // world units

    // Editor fields.
    Template itemPrefab;    // an Item template whose root carries a Rigidbody2D
    int dropCount = 0;
    float spreadForce = 0.0f;  // newton-seconds at most

    // Called by the enemy's death. A template that is not set drops nothing (logged).
    void Drop();
};

}  // namespace marimo
