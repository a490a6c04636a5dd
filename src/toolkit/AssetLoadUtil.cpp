#include "toolkit/AssetLoadUtil.h"

#include "platform/core/ClassState.h"

namespace marimo {

int AssetLoadUtil::LoadingCount = 0;

// Loads in flight belong to the world that started them; a new world starts with none.
static const ClassReset loadingCountReset([] { AssetLoadUtil::LoadingCount = 0; });

}  // namespace marimo
