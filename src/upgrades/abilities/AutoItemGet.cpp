#include "upgrades/abilities/AutoItemGet.h"

#include "platform/core/ClassState.h"

namespace marimo {

static const ClassReset autoItemGetReset([] { AutoItemGet::SetEnable(false); });

void AutoItemGet::OnActive() { enable_ = true; }

void AutoItemGet::OnDeactive() { enable_ = false; }

}  // namespace marimo
