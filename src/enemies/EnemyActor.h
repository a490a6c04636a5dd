#pragma once
// An enemy unit: an Actor (normally of team Enemy) that walks toward the nearest opponent with
// the path-finding agent on its object, re-choosing that opponent every
// `_lifeCycleUpdateInterval` seconds, and faces the way it walks. Its health is the kind's Hp
// scaled by the level at the moment it is made. When it dies it drops its loot and adds 10 to
// the score. The attacks are made by an EnemyAutoAttacker beside it.
//
// Without a NavAgent on its object the enemy neither walks nor turns; it still takes damage,
// dies and drops.
//
// Time stop: EnemyTimeStop (below) halts the enemies present when it begins by setting their
// MoveSpeedScale01 to 0. Stops may overlap: an enemy halted by several running stops walks again
// (MoveSpeedScale01 back to 1) only when the last of them has ended. Enemies made during a stop
// are not halted by it.

#include <memory>
#include <vector>

#include "combat/Actor.h"
#include "platform/core/CombinedDef.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class ItemDropper;
class NavAgent;
class Transform;

// An enemy kind's own designer values (enemies.json); the actor's are in ActorDef. Its
// template gives the actor both whole, as EnemyActor::Def.
struct EnemyActorDef {
    float _lifeCycleUpdateInterval = 0.2f;  // seconds of game time between re-targets
    Curve _moveSpeedMultiplierPerDistance;  // speed factor against |_distanceSource local position|
    float _overMovingDistance = 0.0f;       // world units past the target; <= 0 aims at it
};

class EnemyActor : public Actor, public EnemyActorDef {
public:
    using Def = CombinedDef<ActorDef, EnemyActorDef>;

    static constexpr int SCORE_PER_KILL = 10;

    // Editor fields.
    Ref<marimo::ItemDropper> itemDropper;       // optional
    Ref<GameObject> _flipBase;                  // mirrored on x to face left or right; optional
    Ref<GameObject> _distanceSource;            // unset reads as distance 0
    // Factor on the walking speed; time stop sets it to 0 and back to 1.
    float MoveSpeedScale01 = 1.0f;

    // Enabled enemies (alive or dying in the current frame).
    static int Count() { return count_; }
    // The current level manager's EnemyHealthIncreasePerLevel at its Level0; 1 without one (or
    // when its curve has no keys).
    static float EnemyHealthMultiplier();

    // Sets _flipBase's local scale to (flipSign, 1, 1).
    void Flip(float flipSign);
    // The steering routine, started on creation when there is an agent.
    Routine LifeCycle();

    // The agent found on creation (null without one).
    NavAgent* Agent() const { return agent_.Get(); }
    float OriginalSpeed() const { return _originalSpeed; }

protected:
    // Replaces the actor's creation step: health scaled by the level, then the steering.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Die sound, then the drop, then +10 score.
    void OnDied() override;

private:
    friend class EnemyTimeStop;
    friend struct EnemyActorStatics;

    Ref<NavAgent> agent_;
    float _originalSpeed = 0.0f;
    bool counted_ = false;
    int timeStops_ = 0;  // running time stops that halted this enemy

    static inline int count_ = 0;
};

// One time stop on the enemy side. Begin() halts every enabled enemy; End() lets go of them,
// and an enemy walks again once no running stop holds it. Ending twice, or ending a stop that
// never began, does nothing. Copies share one stop. Main thread only.
class EnemyTimeStop {
public:
    EnemyTimeStop() = default;
    static EnemyTimeStop Begin();
    void End();
    bool Running() const { return state_ && !state_->ended; }

private:
    struct State {
        std::vector<Ref<EnemyActor>> halted;
        bool ended = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace marimo
