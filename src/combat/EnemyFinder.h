#pragma once
// The squad's shared search for enemies (on the player's cursor). While ActiveFind is on, after
// every frame it lists the Enemy actors inside its range, best first, and each marimo asks it for
// the listed enemy nearest to itself. The list is replaced, never changed in place, so a list
// handed out earlier stays as it was.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;
class Range;

class EnemyFinder : public Component {
public:
    using EnemyList = std::shared_ptr<const std::vector<Ref<Actor>>>;

    // Editor field: the search area.
    Ref<Range> enemyFindRange;

    bool ActiveFind() const { return activeFind_; }
    // Switching off drops NearEnemies at once; switching on lists nothing before the frame ends.
    void SetActiveFind(bool active);

    // The enemies listed after the last frame, best first; null while finding is off.
    const EnemyList& NearEnemies() const { return nearEnemies_; }
    // The last list that was not empty; null after ClearRecent.
    const EnemyList& NearEnemiesRecent() const { return nearEnemiesRecent_; }
    Range* EnemyFindRange() const;
    void ClearRecent() { nearEnemiesRecent_.reset(); }

    // The listed enemy nearest to `from` (ties keep the list order), skipping any destroyed since
    // the list was made; null when nothing is listed. Allocates nothing.
    Actor* NearestEnemy(const glm::vec3& from) const;

    const EnemyList& GetNearEnemyActors() const { return nearEnemies_; }
    // Enemies inside the range now, in registry order (raw pointers: valid for this call).
    std::vector<Actor*> GetInRangeEnemyActors() const;
    // The best of the in-range enemies by the list's key, computed afresh; null when none.
    Actor* GetNearestEnemyActor() const;

    // Rebuilds the list; runs after every frame while ActiveFind is on.
    void RefreshNearEnemies();

    // The list's order: distance from the search centre, each point of priority counting as
    // PRIORITY_DISTANCE world units closer.
    static constexpr float PRIORITY_DISTANCE = 100.0f;

protected:
    void LateUpdate() override;

private:
    struct Keyed {
        float key;
        Actor* actor;
    };
    void CollectKeyed(std::vector<Keyed>& out) const;

    bool activeFind_ = false;
    EnemyList nearEnemies_;
    EnemyList nearEnemiesRecent_;
    mutable std::vector<Keyed> scratch_;
};

}  // namespace marimo
