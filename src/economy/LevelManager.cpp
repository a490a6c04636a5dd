#include "economy/LevelManager.h"

#include <cmath>

#include "audio/AudioObject.h"
#include "platform/core/ClassState.h"

namespace marimo {

struct LevelManagerReset {
    static void Run() { LevelManager::current_.Reset(); }
};
static const ClassReset levelManagerReset([] { LevelManagerReset::Run(); });

void LevelManager::OnEnable() { current_ = this; }

// Unconditional: the scene holds one, and the one being disabled is taken to be it.
void LevelManager::OnDisable() { current_.Reset(); }

void LevelManager::Start() {
    OnChangeLevel.Invoke(level0_);
    if (bgm) bgm->Play();
}

void LevelManager::GetGold() {
    const auto& keys = goldObjectives.Keys();
    if (level0_ >= static_cast<int>(keys.size())) return;
    ++point;
    const int threshold = static_cast<int>(std::ceil(keys[static_cast<size_t>(level0_)].value));
    if (point < threshold) return;
    ++level0_;
    OnChangeLevel.Invoke(level0_);
}

}  // namespace marimo
