/*
 * Passes a unit's strike on to its attack method, and throws before any sound plays when none is
 * bound.
 */
#include "combat/Attackable.h"

#include <stdexcept>

#include "combat/Actor.h"
#include "combat/AttackMethod.h"
#include "platform/core/GameObject.h"

namespace marimo {

void Attackable::Attack(const Ref<Actor>& self, const Ref<Actor>& target) {
    if (!method) throw std::logic_error("Attackable on '" + gameObject().Name() + "' has no attack method");
    method->Attack(self, target);
}

}  // namespace marimo
