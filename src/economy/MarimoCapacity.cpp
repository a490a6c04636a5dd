/*
 * Works out how many marimos the squad may hold and shows it each frame. Capacity grows when
 * TotemBase reports a new totem through OnCreateTotem, while the squad's size is recounted from
 * the active actors, so arrivals and losses need no report.
 */
#include "economy/MarimoCapacity.h"

#include "combat/Actor.h"
#include "platform/core/ClassState.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "presentation/CounterText.h"
#include "toolkit/AnalyticsEvents.h"

namespace marimo {

struct MarimoCapacityReset {
    static void Run() { MarimoCapacity::current_.Reset(); }
};
static const ClassReset marimoCapacityReset([] { MarimoCapacityReset::Run(); });

void MarimoCapacity::OnEnable() { current_ = this; }
void MarimoCapacity::OnDisable() { current_.Reset(); }
void MarimoCapacity::Start() { currentTotemCount = 0; }

int MarimoCapacity::CurrentCount() const {
    int count = 0;
    for (const Actor* actor : Actor::CurrentActiveInstances())
        if (actor->Team() == Team::Player) ++count;
    return count;
}

void MarimoCapacity::OnCreateTotem() {
    ++currentTotemCount;
    // Counted before sending, so the first totem gives e_totem_1.
    AnalyticsEvents::Send(Format(TOTEM_EVENT_FORMAT, {currentTotemCount}));
}

void MarimoCapacity::LateUpdate() {
    const int count = CurrentCount();
    const int capacity = Capacity();
    // With the defaults and two totems, capacity is 4 + 1 * 2 = 6: five actors leave room, six do
    // not.
    const bool hasRoom = count < capacity;
    for (auto& [counter, shown] : {std::pair{_counterText.Get(), hasRoom}, std::pair{_counterTextRed.Get(), !hasRoom}}) {
        if (!counter) continue;
        counter->gameObject().SetActive(shown);
        counter->SetMaxCount(capacity);
        counter->SetCurrentCount(count);
    }
}

}  // namespace marimo
