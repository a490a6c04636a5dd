/*
 * Runs a marimo through three state machines. The action machine decides between resting,
 * approaching and attacking, and tells the positioning machine where to be; positioning sets the
 * agent's destination and holds or releases the camp slot. The movement machine only reads the
 * agent's desired velocity, to drive the animation and the facing. NearestEnemy and
 * IsInAttackRange are the tests behind the decisions, and ActionTimer's cool-down carries over
 * from one attack state to the next.
 */
#include "squad/MarimoActor.h"

#include <cmath>

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/Attackable.h"
#include "combat/EnemyFinder.h"
#include "combat/Range.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "squad/AreaSelector.h"
#include "squad/MarimoActionHandler.h"
#include "squad/PlayerCursor.h"

namespace marimo {

// The multiplier is static and shared by all marimos; the reset puts it back to 1 so that no
// earlier value carries over.
static const ClassReset marimoActorReset([] { MarimoActor::moveSpeedMultiplier = 1.0f; });

const char* ToString(ActionState state) {
    switch (state) {
        case ActionState::None:
            return "None";
        case ActionState::Rest:
            return "Rest";
        case ActionState::Action:
            return "Action";
        case ActionState::MoveForAction:
            return "MoveForAction";
    }
    return "?";
}

const char* ToString(PositioningState state) {
    switch (state) {
        case PositioningState::None:
            return "None";
        case PositioningState::InCamp:
            return "InCamp";
        case PositioningState::NearTarget:
            return "NearTarget";
        case PositioningState::StayPosition:
            return "StayPosition";
    }
    return "?";
}

const char* ToString(MoveState state) {
    switch (state) {
        case MoveState::None:
            return "None";
        case MoveState::Stop:
            return "Stop";
        case MoveState::Moving:
            return "Moving";
    }
    return "?";
}

MarimoActor::MarimoActor() {
    team = Team::Player;
    // None has no hooks in any machine: it is where a special action holds the marimo.
    actionFsm_.Configure(ActionState::Rest).EnterRoutine([this] { return Rest_Enter(); });
    actionFsm_.Configure(ActionState::Action).EnterRoutine([this] { return Action_Enter(); });
    actionFsm_.Configure(ActionState::MoveForAction).Update([this] { MoveForAction_Update(); });

    positioningFsm_.Configure(PositioningState::InCamp).Enter([this] { InCamp_Enter(); }).FixedUpdate([this] {
        InCamp_FixedUpdate();
    });
    positioningFsm_.Configure(PositioningState::NearTarget)
        .Enter([this] { NearTarget_Enter(); })
        .FixedUpdate([this] { NearTarget_FixedUpdate(); })
        .Finally([this] { NearTarget_Finally(); });
    positioningFsm_.Configure(PositioningState::StayPosition).Enter([this] { StayPosition_Enter(); });

    movingFsm_.Configure(MoveState::Stop).Enter([this] { Stop_Enter(); }).Update([this] { Stop_Update(); });
    movingFsm_.Configure(MoveState::Moving).Enter([this] { Moving_Enter(); }).Update([this] {
        Moving_Update();
    });
}

MarimoActor::~MarimoActor() = default;

void MarimoActor::Awake() {
    Actor::Awake();
    areaSelector_ = GetComponent<marimo::AreaSelector>();
    ai_ = GetComponent<NavAgent>();
}

void MarimoActor::Start() {
    // While enemyFinder_ is empty NearestEnemy finds nobody and the marimo rests in camp.
    // Positioning is not started here, because Rest_Enter picks its first state.
    if (PlayerCursor* cursor = PlayerCursor::Current()) enemyFinder_ = cursor->EnemyFinder();
    actionFsm_.ChangeState(ActionState::Rest);
    movingFsm_.ChangeState(MoveState::Stop);
}

void MarimoActor::SetEnemyFinder(marimo::EnemyFinder* finder) {
    enemyFinder_ = finder;
}

float MarimoActor::moveSpeed() const {
    return basicData ? basicData->MoveSpeed() : 0.0f;
}

// Takes effect where SetAgentSpeed is called, on entering Rest, InCamp or NearTarget, so a changed
// multiplier does not reach a marimo in mid-state.
float MarimoActor::MoveSpeedMultiplied() const {
    return moveSpeed() * moveSpeedMultiplier;
}

Actor* MarimoActor::NearestEnemy() const {
    const marimo::EnemyFinder* finder = enemyFinder_.Get();
    return finder ? finder->NearestEnemy(transform().Position()) : nullptr;
}

// A marimo with no attack or no range counts as out of reach, so this test never sends it to
// Action.
bool MarimoActor::IsInAttackRange(const Actor& enemy) const {
    const marimo::Attackable* attack = Attackable();
    const Range* range = attack ? attack->Range() : nullptr;
    return range && range->IsInRange(enemy.transform().Position());
}

void MarimoActor::Flip(float flipSign) {
    if (GameObject* base = _flipBase.Get()) base->transform().SetLocalScale({flipSign, 1.0f, 1.0f});
}

void MarimoActor::SetAgentSpeed(float speed) {
    if (NavAgent* agent = ai_.Get()) agent->SetSpeed(speed);
}

glm::vec2 MarimoActor::DesiredVelocity() const {
    const NavAgent* agent = ai_.Get();
    return agent ? agent->desiredVelocity() : glm::vec2(0.0f);
}

void MarimoActor::SetMovingFloat(float value) {
    if (Animator* animator = _mainAnimator.Get()) animator->SetFloat("moving", value);
}

void MarimoActor::_PlayStepSound() {
    if (_stepSound) _stepSound->Play();
}

// --- action machine -------------------------------------------------------------------------

Routine MarimoActor::Rest_Enter() {
    SetAgentSpeed(MoveSpeedMultiplied());
    // Looks for an enemy once per physics step. Returning right after the request matters, as the
    // change waits for this routine to end.
    while (true) {
        if (Actor* enemy = NearestEnemy()) {
            // Held until this routine has ended.
            actionFsm_.ChangeState(IsInAttackRange(*enemy) ? ActionState::Action
                                                           : ActionState::MoveForAction);
            positioningFsm_.ChangeState(PositioningState::StayPosition);
            co_return;
        }
        positioningFsm_.ChangeState(PositioningState::InCamp);
        co_await Wait::PhysicsStep();
    }
}

void MarimoActor::MoveForAction_Update() {
    Actor* enemy = NearestEnemy();
    if (!enemy) {
        actionFsm_.ChangeState(ActionState::Rest);
        return;
    }
    // Tested before the handler, so a special action is only offered for an enemy out of reach.
    if (IsInAttackRange(*enemy)) {
        actionFsm_.ChangeState(ActionState::Action);
        return;
    }
    // On true the handler holds the marimo with its machines in None; asking for NearTarget after
    // that would take it back out of its hands.
    if (MarimoActionHandler* handler = _specialActionHandler.Get(); handler && handler->Action(*this)) return;
    positioningFsm_.ChangeState(PositioningState::NearTarget);
}

Routine MarimoActor::Action_Enter() {
    positioningFsm_.ChangeState(PositioningState::StayPosition);
    // The strike goes to this target even when another enemy becomes the nearest meanwhile.
    const Ref<Actor> target = NearestEnemy();
    if (Actor* t = target.Get()) Flip(FlipSignOf(t->transform().Position().x - transform().Position().x));
    while (true) {
        // A cool-down left from the last strike is waited out here, a frame at a time, as long as
        // the nearest enemy stays in range.
        if (!ActionTimer().NowWorking()) {
            if (Animator* animator = _mainAnimator.Get()) animator->SetTrigger("attack");
            marimo::Attackable* attack = Attackable();
            const AttackMethod* method = attack ? attack->Method() : nullptr;
            if (attack) attack->Attack(Ref<Actor>(this), target);
            // Copied before the wait, so method is not needed after it; with no method both are 0.
            const float cooltime = method ? method->CooltimeMultiplied() : 0.0f;
            const float postDelay = method ? method->PostDelay() : 0.0f;
            // Cool-down and post-delay run side by side. At normal speed, with 1 second and 0.3
            // seconds, the marimo is free to move after 0.3 and, if it enters Action again at
            // once, waits out the other 0.7.
            ActionTimer().StartTimer(cooltime);
            co_await Wait::Seconds(postDelay);
            actionFsm_.ChangeState(ActionState::MoveForAction);
            co_return;
        }
        Actor* enemy = NearestEnemy();
        if (enemy && IsInAttackRange(*enemy)) {
            co_await Wait::NextGameFrame();
            continue;
        }
        actionFsm_.ChangeState(ActionState::MoveForAction);
        co_return;
    }
}

// --- positioning machine --------------------------------------------------------------------

void MarimoActor::InCamp_Enter() {
    if (marimo::AreaSelector* selector = areaSelector_.Get()) selector->SetEnabled(true);
    // Restores full speed, which NearTarget may have scaled by the attack's own multiplier.
    SetAgentSpeed(MoveSpeedMultiplied());
}

void MarimoActor::InCamp_FixedUpdate() {
    NavAgent* agent = ai_.Get();
    if (!agent) return;
    const marimo::AreaSelector* selector = areaSelector_.Get();
    // Read anew each physics step because the slots travel with the camp. With no selector the
    // marimo's own position is the goal, so it stays put.
    const glm::vec3 slot = selector ? selector->GetAreaTransform().Position() : transform().Position();
    agent->SetDestination(glm::vec2(slot));
}

void MarimoActor::NearTarget_Enter() {
    // The volume collider is off for the approach; NearTarget_Finally turns it on again. The camp
    // slot is freed too, and InCamp_Enter takes one again.
    if (Collider2D* volume = _volumeObject.Get()) volume->SetEnabled(false);
    if (marimo::AreaSelector* selector = areaSelector_.Get()) selector->SetEnabled(false);
    const marimo::Attackable* attack = Attackable();
    if (const AttackMethod* method = attack ? attack->Method() : nullptr)
        SetAgentSpeed(MoveSpeedMultiplied() * method->MoveSpeedMultiplier01());
}

void MarimoActor::NearTarget_FixedUpdate() {
    if (Actor* enemy = NearestEnemy()) {
        if (NavAgent* agent = ai_.Get()) agent->SetDestination(glm::vec2(enemy->transform().Position()));
        return;
    }
    // The action machine sees the same loss in its own update and goes to Rest, so both end up
    // agreeing on camp.
    positioningFsm_.ChangeState(PositioningState::InCamp);
}

void MarimoActor::NearTarget_Finally() {
    if (Collider2D* volume = _volumeObject.Get()) volume->SetEnabled(true);
}

void MarimoActor::StayPosition_Enter() {
    if (marimo::AreaSelector* selector = areaSelector_.Get()) selector->SetEnabled(false);
    // Its own position as the goal is what stops the agent; an old destination would keep it
    // walking.
    if (NavAgent* agent = ai_.Get()) agent->SetDestination(glm::vec2(transform().Position()));
}

// --- movement machine -----------------------------------------------------------------------

void MarimoActor::Stop_Enter() {
    SetMovingFloat(0.0f);
}

void MarimoActor::Stop_Update() {
    // Starting needs more than the threshold and stopping less, so a speed of exactly the
    // threshold keeps the current state.
    if (glm::length(DesiredVelocity()) > _moveVelocityThreshold) movingFsm_.ChangeState(MoveState::Moving);
}

void MarimoActor::Moving_Enter() {
    SetMovingFloat(1.0f);
}

void MarimoActor::Moving_Update() {
    const glm::vec2 velocity = DesiredVelocity();
    if (glm::length(velocity) < _moveVelocityThreshold) {
        movingFsm_.ChangeState(MoveState::Stop);
        return;
    }
    // Tests x alone: with a threshold of 0.1, a velocity of (0.05, 2) is moving but keeps its
    // facing, so near-vertical travel does not flicker.
    if (std::abs(velocity.x) > _moveVelocityThreshold) Flip(FlipSignOf(velocity.x));
}

// --- buff -----------------------------------------------------------------------------------

void MarimoActor::Buff(float duration) {
    StartRoutine(BuffRoutine(duration));
}

Routine MarimoActor::BuffRoutine(float duration) {
    // Counts this buff while its routine lives, so a later buff never ends early because of an
    // earlier one. The last one to go also puts the cool-down speed back when it is cut off
    // with its object (the timer outlives the marimo, so the guard holds its own handle).
    struct Running {
        std::shared_ptr<int> count;
        Timer timer;
        Running(std::shared_ptr<int> c, Timer t) : count(std::move(c)), timer(std::move(t)) { ++*count; }
        ~Running() {
            if (--*count == 0) timer.SetSpeed01(1.0f);
        }
    } running(runningBuffs_, ActionTimer());
    if (GameObject* marker = _buffObject.Get()) marker->SetActive(true);
    // Set, not multiplied, so overlapping buffs stay at 2 instead of reaching 4.
    ActionTimer().SetSpeed01(2.0f);
    co_await Wait::Seconds(duration);
    // The count still includes this buff. With 5 second buffs begun at 0 and 3, the first finds 2
    // at second 5 and leaves the speed and marker alone; the second finds 1 at 8 and resets both.
    if (*runningBuffs_ > 1) co_return;
    ActionTimer().SetSpeed01(1.0f);
    if (GameObject* marker = _buffObject.Get()) marker->SetActive(false);
}

}  // namespace marimo
