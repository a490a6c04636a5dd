#pragma once
// A player-side fighting unit. Three state machines run side by side:
//  - ActionFsm: resting, closing in to strike, striking;
//  - PositioningFsm: where the nav agent is sent (camp slot, target, nowhere);
//  - MovingFsm: whether the body walks (walk animation, facing).
// While the cursor's enemy finder lists nothing the marimo rests in a camp slot; otherwise it
// walks to the listed enemy nearest to itself and strikes it whenever its cool-down allows.
// None is the suspended state of all three machines: a special action holds the marimo.
//
// Needs on its object: a NavAgent, an AreaSelector (disabled until the marimo camps), an
// Attackable with a Range, a GaugeValue for health. The enemy finder is the current cursor's,
// taken on the first frame.

#include <glm/glm.hpp>
#include <memory>

#include "combat/ActionStateDisplayer.h"
#include "combat/Actor.h"
#include "platform/core/CombinedDef.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/StateMachine.h"

namespace marimo {

class Animator;
class AreaSelector;
class AudioObject;
class Collider2D;
class EnemyFinder;
class MarimoActionHandler;
class NavAgent;

enum class ActionState { None = 0, Rest = 1, Action = 2, MoveForAction = 3 };
enum class PositioningState { None = 0, InCamp = 1, NearTarget = 2, StayPosition = 3 };
enum class MoveState { None = 0, Stop = 1, Moving = 2 };

const char* ToString(ActionState state);
const char* ToString(PositioningState state);
const char* ToString(MoveState state);

// A marimo kind's own values (squad.json); the actor's are in ActorDef.
struct MarimoActorDef {
    float _moveVelocityThreshold = 0.0f;      // world units per second
    std::shared_ptr<AudioObject> _stepSound;  // optional
};

class MarimoActor : public Actor, public MarimoActorDef, public ActionStateSource {
public:
    using Def = CombinedDef<ActorDef, MarimoActorDef>;

    MarimoActor();
    ~MarimoActor() override;

    // --- editor fields ---------------------------------------------------------------------
    Ref<Animator> _mainAnimator;                     // float "moving", trigger "attack"
    Ref<GameObject> _flipBase;                       // mirrored horizontally to face left or right
    Ref<Collider2D> _volumeObject;                   // separation trigger; off while closing in
    Ref<GameObject> _buffObject;                     // shown while buffed
    Ref<MarimoActionHandler> _specialActionHandler;  // optional

    // Squad-wide factor on walking speed (1 at start-up; the move-speed ability sets it). Read
    // only when Rest, InCamp or NearTarget is entered.
    static inline float moveSpeedMultiplier = 1.0f;

    // --- machines and parts ----------------------------------------------------------------
    StateMachine<ActionState>& ActionFsm() { return actionFsm_; }
    StateMachine<PositioningState>& PositioningFsm() { return positioningFsm_; }
    StateMachine<MoveState>& MovingFsm() { return movingFsm_; }
    const StateMachine<ActionState>& ActionFsm() const { return actionFsm_; }
    const StateMachine<PositioningState>& PositioningFsm() const { return positioningFsm_; }
    const StateMachine<MoveState>& MovingFsm() const { return movingFsm_; }
    // None before the first request.
    ActionState CurrentActionState() const { return actionFsm_.State(); }
    PositioningState CurrentPositioningState() const { return positioningFsm_.State(); }
    MoveState CurrentMoveState() const { return movingFsm_.State(); }

    // The camp-slot holder and the nav agent on this object (null when missing).
    marimo::AreaSelector* AreaSelector() const { return areaSelector_.Get(); }
    NavAgent* AI() const { return ai_.Get(); }
    // The current cursor's finder as of the first frame (null before it, or without a cursor).
    marimo::EnemyFinder* EnemyFinder() const { return enemyFinder_.Get(); }
    void SetEnemyFinder(marimo::EnemyFinder* finder);

    // The basic data's MoveSpeed (0 without basic data), and times moveSpeedMultiplier.
    float moveSpeed() const;
    float MoveSpeedMultiplied() const;

    // The finder's listed enemy nearest to this marimo, or null.
    Actor* NearestEnemy() const;
    // Whether the Attackable's range holds the enemy's position (false without one).
    bool IsInAttackRange(const Actor& enemy) const;

    // Local scale of _flipBase = (flipSign, 1, 1).
    void Flip(float flipSign);
    // The sign of a horizontal difference, where the sign of 0 is +1.
    static float FlipSignOf(float dx) { return dx < 0.0f ? -1.0f : 1.0f; }

    // Cool-downs run twice as fast and the marker shows for `duration` seconds of game time.
    // Overlapping buffs: speed and marker stay until the last running one ends.
    void Buff(float duration);
    int RunningBuffCount() const { return *runningBuffs_; }

    // Bound to the body animation's step event.
    void _PlayStepSound();

    // ActionStateSource: the action machine's state as a number.
    int ActionStateValue() const override { return static_cast<int>(actionFsm_.State()); }

    // --- state hooks (called by the machines) -----------------------------------------------
    Routine Rest_Enter();
    Routine Action_Enter();
    void MoveForAction_Update();
    void InCamp_Enter();
    void InCamp_FixedUpdate();
    void NearTarget_Enter();
    void NearTarget_FixedUpdate();
    void NearTarget_Finally();
    void StayPosition_Enter();
    void Stop_Enter();
    void Stop_Update();
    void Moving_Enter();
    void Moving_Update();

    Routine BuffRoutine(float duration);

protected:
    void Awake() override;
    void Start() override;

private:
    void SetAgentSpeed(float speed);
    glm::vec2 DesiredVelocity() const;
    void SetMovingFloat(float value);

    // Made in this order, so they are served action, positioning, movement.
    StateMachine<ActionState> actionFsm_{*this};
    StateMachine<PositioningState> positioningFsm_{*this};
    StateMachine<MoveState> movingFsm_{*this};

    Ref<marimo::AreaSelector> areaSelector_;
    Ref<NavAgent> ai_;
    Ref<marimo::EnemyFinder> enemyFinder_;
    std::shared_ptr<int> runningBuffs_ = std::make_shared<int>(0);
};

}  // namespace marimo
