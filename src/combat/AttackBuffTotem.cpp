#include "combat/AttackBuffTotem.h"

#include "combat/Range.h"

namespace marimo {

const ClassReset AttackBuffTotem::classReset_([] { current_ = {}; });

void AttackBuffTotem::OnEnable() { current_ = this; }

// Unconditional, as every scene-wide single instance does: the newest totem rules while enabled.
void AttackBuffTotem::OnDisable() { current_.Reset(); }

}  // namespace marimo
