#pragma once
// Scatters a killed enemy's loot: `dropCount` items made at the top level of the scene within
// DROP_RADIUS of this object, each pushed by a random impulse of at most `spreadForce`.

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace marimo {

// An enemy kind's loot (enemies.json "drop"), which its template gives the dropper whole.
struct ItemDropperDef {
    Template itemPrefab;       // an Item template whose root carries a Rigidbody2D
    int dropCount = 0;
    float spreadForce = 0.0f;  // newton-seconds at most
};

class ItemDropper : public Component, public ItemDropperDef {
public:
    using Def = ItemDropperDef;

    static constexpr float DROP_RADIUS = 0.5f;  // world units

    // Called by the enemy's death. A template that is not set drops nothing (logged).
    void Drop();
};

}  // namespace marimo
