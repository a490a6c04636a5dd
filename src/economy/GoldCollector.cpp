/*
 * Runs an endless routine from Start that moves gold from the current GoldManager toward this
 * collector. Each pass gathers the resting marimos in range, takes one unit of gold, launches a
 * piece from a random one of them and then waits. The count of gold still wanted drops at launch,
 * while listeners hear of the gold only when the piece reports back through CollectGold.
 */
#include "economy/GoldCollector.h"

#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "combat/Actor.h"
#include "combat/Range.h"
#include "economy/GoldCollectObject.h"
#include "economy/GoldManager.h"
#include "squad/MarimoActor.h"
#include "toolkit/CollectionUtil.h"

namespace marimo {

namespace {
// The unit as a marimo, or null. Asked for every unit every frame: the exact type is tried before
// the general cast, which gives the same answer for everything else.
const MarimoActor* AsMarimo(const Actor& actor) {
    if (typeid(actor) == typeid(MarimoActor)) return static_cast<const MarimoActor*>(&actor);
    return dynamic_cast<const MarimoActor*>(&actor);
}
}  // namespace

void GoldCollector::Start() { StartRoutine(CollectRoutine()); }

bool GoldCollector::IsLaunchPoint(const Actor& actor) const {
    const MarimoActor* marimo = AsMarimo(actor);
    if (!marimo || marimo->CurrentActionState() != ActionState::Rest || marimo->CurrentMoveState() != MoveState::Stop)
        return false;
    const Range* range = _autoCollectRange.Get();
    return range && range->IsInRange(actor);
}

bool GoldCollector::WaitsForRest() const {
    const GoldManager* gold = GoldManager::Current();
    const Range* range = _autoCollectRange.Get();
    // Without a manager or a range the answer is false, whereas CollectRoutine throws when the
    // manager is missing.
    if (goldLeft <= 0 || !gold || gold->Gold() <= 0 || !range) return false;
    bool inside = false;
    for (Actor* actor : Actor::ActiveInstancesOf(Team::Player)) {
        if (!AsMarimo(*actor) || !range->IsInRange(*actor)) continue;
        // One marimo able to launch settles it, however many others in range are still moving.
        if (IsLaunchPoint(*actor)) return false;
        inside = true;
    }
    return inside;
}

Routine GoldCollector::CollectRoutine() {
    while (true) {
        GoldManager* gold = GoldManager::Current();
        if (!gold) throw std::logic_error("GoldCollector \"" + gameObject().Name() + "\": no current GoldManager");
        if (goldLeft <= 0 || gold->Gold() <= 0) {
            // Each idle branch must wait a frame before looping, or the routine would spin without
            // ever giving control back.
            co_await Wait::NextGameFrame();
            continue;
        }
        std::vector<Actor*> candidates;
        // In registry order, which the random pick depends on; marimos are all on the player's side.
        for (Actor* actor : Actor::CurrentActiveInstances())
            if (actor->Team() == Team::Player && IsLaunchPoint(*actor)) candidates.push_back(actor);
        if (candidates.empty()) {
            co_await Wait::NextGameFrame();
            continue;
        }
        // Counted at launch so that pieces still in the air are not asked for again: with goldLeft
        // 3, three launches bring it to 0 even if none has landed.
        goldLeft -= 1;
        gold->SetGold(gold->Gold() - GOLD_COUNT_AT_ONCE_COLLECT);
        MakeGoldCollectObject(*CollectionUtil::GetRandom(candidates));
        co_await Wait::Seconds(_collectInterval);
        // Keeps launches to one per frame at most, even with an interval of 0, which the data
        // allows.
        co_await Wait::NextGameFrame();
    }
}

void GoldCollector::MakeGoldCollectObject(const Component& from) {
    World& world = gameObject().GetWorld();
    GameObject& made = world.Instantiate(_collectObject, nullptr, from.transform().Position());
    auto* piece = made.GetComponent<GoldCollectObject>();
    if (!piece) {
        // Removes the useless instance before throwing, so it does not stay in the world.
        world.Destroy(&made);
        throw std::logic_error("GoldCollector \"" + gameObject().Name() + "\": template \"" + _collectObject.name +
                               "\" holds no GoldCollectObject");
    }
    piece->Initialize(GOLD_COUNT_AT_ONCE_COLLECT, *this);
}

}  // namespace marimo
