/*
 * Finds the attack range on creation, then runs a small state machine in which idling polls for a
 * target and attacking is a routine that waits, strikes and waits again. Awake builds the machine
 * before Start enters the first state, so nothing may change state earlier.
 */
#include "enemies/EnemyAutoAttacker.h"

#include "combat/Actor.h"
#include "combat/AttackMethod.h"
#include "combat/Range.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace marimo {

void EnemyAutoAttacker::Awake() {
    range = GetComponentInChildren<marimo::Range>();
    if (!range) Log::Error("Enemy attacker on '" + gameObject().Name() + "' has no Range; it never attacks");
    fsm.emplace(*this);
    fsm->Configure(State::Idle).Update([this] { Idle_Update(); });
    fsm->Configure(State::Attack).EnterRoutine([this] { return Attack_Enter(); });
}

void EnemyAutoAttacker::Start() { fsm->ChangeState(State::Idle); }

Actor* EnemyAutoAttacker::NearestPlayerActor() const {
    return Actor::NearestOf(Team::Player, transform().Position());
}

void EnemyAutoAttacker::Idle_Update() {
    marimo::Range* area = range.Get();
    if (!area) return;
    Actor* nearest = NearestPlayerActor();
    if (nearest && area->IsInRange(*nearest)) fsm->ChangeState(State::Attack);
}

Routine EnemyAutoAttacker::Attack_Enter() {
    if (_attackPredelay > 0.0f) {
        co_await Wait::Seconds(_attackPredelay);
        // The target is looked up afresh because units can move or vanish during the wind-up. If
        // the nearest one is now out of reach, the attack ends unstruck and without a cool-down.
        Actor* nearest = NearestPlayerActor();
        marimo::Range* area = range.Get();
        if (nearest && (!area || !area->IsInRange(*nearest))) {
            fsm->ChangeState(State::Idle);
            co_return;
        }
    }
    if (_method)
        _method->Attack(_owner, Ref<Actor>(NearestPlayerActor()));
    else
        Log::Error("Enemy attacker on '" + gameObject().Name() + "' has no attack method");
    // With no method the wait is zero seconds, and the machine still returns to idle.
    co_await Wait::Seconds(_method ? _method->CooltimeMultiplied() : 0.0f);
    fsm->ChangeState(State::Idle);
}

}  // namespace marimo
