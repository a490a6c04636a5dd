#pragma once
// Binds an attack method and an attack range to a unit.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;
class AttackMethod;
class Range;

// The unit kind's attack, found by name when its data is resolved.
struct AttackableDef {
    std::shared_ptr<AttackMethod> method;
};

class Attackable : public Component, public AttackableDef {
public:
    using Def = AttackableDef;

    // Editor field.
    Ref<marimo::Range> range;  // normally on the unit

    // One strike with `method`. An Attackable without a method throws std::logic_error naming
    // its object (a template error).
    void Attack(const Ref<Actor>& self, const Ref<Actor>& target);

    AttackMethod* Method() const { return method.get(); }
    marimo::Range* Range() const { return range.Get(); }
};

}  // namespace marimo
