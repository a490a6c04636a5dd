/*
 * Finds the enemies inside a range and ranks them by distance less a bonus for priority. While
 * finding is on, each late update rebuilds a sorted list that NearestEnemy searches; the two Get
 * queries scan the registry afresh and need no such list.
 */
#include "combat/EnemyFinder.h"

#include <algorithm>
#include <limits>

#include "combat/Actor.h"
#include "combat/Range.h"

namespace marimo {

void EnemyFinder::SetActiveFind(bool active) {
    activeFind_ = active;
    // Dropped at once so that NearestEnemy returns null rather than an outdated enemy.
    if (!active) nearEnemies_.reset();
}

Range* EnemyFinder::EnemyFindRange() const { return enemyFindRange.Get(); }

void EnemyFinder::LateUpdate() {
    if (activeFind_) RefreshNearEnemies();
}

void EnemyFinder::CollectKeyed(std::vector<Keyed>& out) const {
    out.clear();
    Range* area = enemyFindRange.Get();
    if (!area) return;
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        if (actor->Team() != Team::Enemy) continue;
        const glm::vec3 position = actor->transform().Position();
        if (!area->IsInRange(position)) continue;
        // A lower key ranks first: at 100 units per point, priority 1 at distance 30 gives -70 and
        // beats priority 0 at distance 5.
        out.push_back({area->DistanceFrom(position) - PRIORITY_DISTANCE * static_cast<float>(actor->Priority()), actor});
    }
}

void EnemyFinder::RefreshNearEnemies() {
    CollectKeyed(scratch_);
    std::stable_sort(scratch_.begin(), scratch_.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // A new list each time, because nearEnemiesRecent_ may still share the previous one.
    auto list = std::make_shared<std::vector<Ref<Actor>>>();
    list->reserve(scratch_.size());
    for (const Keyed& k : scratch_) list->emplace_back(k.actor);
    nearEnemies_ = list;
    // Keeps the last list that had enemies when the range empties.
    if (!list->empty()) nearEnemiesRecent_ = nearEnemies_;
}

Actor* EnemyFinder::NearestEnemy(const glm::vec3& from) const {
    if (!nearEnemies_) return nullptr;
    Actor* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<Actor>& ref : *nearEnemies_) {
        Actor* actor = ref.Get();
        // A listed enemy may have been destroyed since the last refresh.
        if (!actor) continue;
        const glm::vec3 d = actor->transform().Position() - from;
        const float distance = glm::dot(d, d);
        // Strictly nearer only: ties keep the list order, as a stable sort would.
        if (!best || distance < bestDistance) {
            best = actor;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<Actor*> EnemyFinder::GetInRangeEnemyActors() const {
    std::vector<Keyed> keyed;
    CollectKeyed(keyed);
    std::vector<Actor*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.actor);
    return out;
}

// Ranks by key, so priority counts here, while NearestEnemy compares plain distance.
Actor* EnemyFinder::GetNearestEnemyActor() const {
    std::vector<Keyed> keyed;
    CollectKeyed(keyed);
    Actor* best = nullptr;
    float bestKey = std::numeric_limits<float>::infinity();
    for (const Keyed& k : keyed)
        if (!best || k.key < bestKey) {
            best = k.actor;
            bestKey = k.key;
        }
    return best;
}

}  // namespace marimo
