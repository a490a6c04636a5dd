#pragma once
// The run's level. Gold pickups count toward it; the thresholds are the keys of
// `goldObjectives`, read by index as running totals since the start of the run, so key i
// (rounded up) is the pickup count at which level i becomes level i+1. The number of keys is
// the top level.
//
// Scene-wide single instance: enabling one makes it Current, disabling any empties Current.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class AudioObject;

// The levels' designer values (economy.json "level"), which the play scene gives them whole.
struct LevelManagerDef {
    std::shared_ptr<AudioObject> bgm;  // the play scene's music; optional
    Curve goldObjectives;               // keys only, by index: pickups to leave level i
    Curve EnemyHealthIncreasePerLevel;  // evaluated at Level0: factor on new enemies' health
};

class LevelManager : public Component, public LevelManagerDef {
public:
    using Def = LevelManagerDef;

    static LevelManager* Current() { return current_.Get(); }

    // Raised with the new level. On the manager's first frame it is raised once with the
    // current level, reaching only those who subscribed before.
    Event<int> OnChangeLevel;

    int Level0() const { return level0_; }
    // Pickups counted so far; never reset, and no longer counted at the top level.
    int Point() const { return point; }

    // Counts one gold pickup; raises the level by at most one step.
    void GetGold();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    int level0_ = 0;
    int point = 0;

    static inline Ref<LevelManager> current_;
    friend struct LevelManagerReset;
};

}  // namespace marimo
