/*
 * Halts the enemies for a time by starting a routine that holds an EnemyTimeStop while it waits.
 * DoAction returns at once, and each use starts its own routine with its own stop.
 */
#include "upgrades/blessings/TimeStop.h"

#include <vector>

#include "combat/DataReferences.h"
#include "combat/MainThreadDispatcher.h"
#include "enemies/EnemyActor.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void TimeStop::DoAction() {
    BlessMethodBase::DoAction();
    MainThreadDispatcher::StartRoutine(TimeStopRoutine(duration));
}

void TimeStop::SetEnemiesMoveSpeedScale(float scale) {
    // Writes the scale straight to each enemy, past the EnemyTimeStop that the blessing uses.
    const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
    for (Actor* actor : actors)
        if (auto* enemy = dynamic_cast<EnemyActor*>(actor)) enemy->MoveSpeedScale01 = scale;
}

Routine TimeStop::TimeStopRoutine(float duration) {
    // Ends the stop also when the routine is cut off, so no enemy stays halted for ever.
    struct Held {
        // The stop begins when the routine's body first runs, and lives in the routine's frame
        // until that frame is destroyed.
        EnemyTimeStop stop = EnemyTimeStop::Begin();
        ~Held() { stop.End(); }
    } held;
    // `duration` is the routine's own copy, so the wait doesn't depend on the asset any more.
    co_await Wait::Seconds(duration);
}

std::shared_ptr<TimeStop> TimeStop::FromData(const std::string& name, const DataNode& node,
                                             const LoadContext& context) {
    node.CheckFields({"kind", "sfx", "duration"});
    auto effect = std::make_shared<TimeStop>(name);
    effect->sfx = ReadSoundCue(node, "sfx", context);
    effect->duration = ReadAtLeast(node, "duration", 0.0f);
    return effect;
}

}  // namespace marimo
