/*
 * Finds events by comparing this frame with the last one. Totem counts and player health are
 * polled after the frame's updates, while the level arrives by subscription. Start takes the first
 * totem count and level, so what the scene begins with causes no buzz.
 */
#include "flow/Haptics.h"

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "economy/LevelManager.h"
#include "economy/TotemBase.h"
#include "flow/ComfortSettings.h"

namespace marimo {

namespace {
int TotemsBuilt() {
    int n = 0;
    for (const TotemBase* base : TotemBase::ActiveInstances()) n += base->CurrentTotemCount();
    return n;
}
}  // namespace

void Haptics::Start() {
    totems_ = TotemsBuilt();
    LevelManager* levels = LevelManager::Current();
    if (!levels) return;
    level_ = levels->Level0();
    levels->OnChangeLevel.Subscribe(*this, [this](int level) {
        // Only a rise buzzes; a repeated or lower level just moves the baseline.
        if (level > level_) ComfortSettings::Buzz(ComfortSettings::BuzzKind::LevelUp);
        level_ = level;
    });
}

void Haptics::LateUpdate() {
    const int totems = TotemsBuilt();
    if (totems > totems_) ComfortSettings::Buzz(ComfortSettings::BuzzKind::Totem);
    totems_ = totems;

    std::map<const void*, int> now;
    bool hardHit = false;
    for (const Actor* actor : Actor::CurrentActiveInstances()) {
        if (actor->Team() != Team::Player) continue;
        const GaugeValue* hp = actor->Health();
        // A maximum of 0 would make the threshold 0, and an unhurt actor would then count as hard
        // hit.
        if (!hp || hp->Original() <= 0) continue;
        now[actor] = hp->Current();
        auto before = health_.find(actor);
        // An actor seen for the first time has nothing to compare with. With a share of 0.25 and a
        // maximum of 40, losing 10 in one frame counts and losing 9 does not.
        if (before != health_.end() &&
            before->second - hp->Current() >= ComfortSettings::HardHitShare() * static_cast<float>(hp->Original()))
            hardHit = true;
    }
    // Replacing the map drops actors that are gone; their addresses serve only as keys.
    health_ = std::move(now);
    if (hardHit) ComfortSettings::Buzz(ComfortSettings::BuzzKind::HardHit);
}

}  // namespace marimo
