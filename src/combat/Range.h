#pragma once
// A radius around this component's object: attack ranges, the squad's search area, the
// fireball's blast, the buff totem's area. Distances are 3D, in world units.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace marimo {

// The radius, which each data file names after its use (attackRange, blastRadius, ...): their
// readers fill a Range::Def under that name.
struct RangeDef {
    float range = 0.0f;  // world units; +/- infinity means everywhere
};

class Range : public Component, public RangeDef {
public:
    using Def = RangeDef;

    // Squared distance below the squared radius (a point at exactly the radius is outside),
    // or always when the radius is infinite.
    bool IsInRange(const glm::vec3& position) const;
    // The same test on the component's world position; `component` must exist.
    bool IsInRange(const Component& component) const;
    float DistanceFrom(const glm::vec3& position) const;
};

}  // namespace marimo
