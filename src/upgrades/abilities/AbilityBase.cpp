#include "upgrades/abilities/AbilityBase.h"

namespace marimo {

// Out of line so the vtable has one home.
AbilityBase::~AbilityBase() = default;

}  // namespace marimo
