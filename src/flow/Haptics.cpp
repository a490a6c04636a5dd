#include "flow/Haptics.h"

#include "economy/LevelManager.h"
#include "flow/ComfortSettings.h"

namespace marimo {

void Haptics::Start() {
    LevelManager* levels = LevelManager::Current();
    if (!levels) return;
    level_ = levels->Level0();
    levels->OnChangeLevel.Subscribe(*this, [this](int level) {
        if (level > level_) ComfortSettings::BuzzLevelUp();
        level_ = level;
    });
}

}  // namespace marimo
