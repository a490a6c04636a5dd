#pragma once
// An enemy's attacks: a component beside its EnemyActor, with its own attack method and a Range
// as its attack range: the one on the same object, else the first below it (a reach placed ahead
// of the body). Only the nearest Player unit counts, measured from this object: with the reach
// off-centre a nearer unit out of reach blocks a strike on a farther one within it. A two-state machine: Idle until the nearest
// Player unit is inside the range, then Attack (a routine: wind-up, strike at the nearest Player
// unit, cool-down) and back to Idle on the frame after the cool-down ends.
//
// Walking is the actor's business. The attacker checks neither stun nor death: a stunned enemy
// keeps striking, a dead one stops when it is removed at the end of its frame.

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/StateMachine.h"

namespace marimo {

class Actor;
class AttackMethod;
class Range;

// An enemy kind's attack (enemies.json "attack"), which its template gives the attacker whole.
struct EnemyAutoAttackerDef {
    std::shared_ptr<AttackMethod> _method;
    float _attackPredelay = 0.0f;  // seconds of game time before each strike; <= 0 strikes at once
};

class EnemyAutoAttacker : public Component, public EnemyAutoAttackerDef {
public:
    using Def = EnemyAutoAttackerDef;
    enum class State { Idle = 0, Attack = 1 };

    // Editor fields.
    Ref<Actor> _owner;  // the striker, normally the enemy actor beside this

    // Among the enabled Player actors, the one nearest (squared 3D distance) to this object;
    // ties go to the one the registry yields first. Null when there is none.
    Actor* NearestPlayerActor() const;

    // The attack range found on creation (null when there is none: it never attacks).
    marimo::Range* AttackRange() const { return range.Get(); }
    // The machine's state; Idle before the first frame.
    State CurrentState() const { return fsm ? fsm->State() : State::Idle; }

    void Idle_Update();
    Routine Attack_Enter();

protected:
    void Awake() override;
    void Start() override;

private:
    Ref<marimo::Range> range;
    std::optional<StateMachine<State>> fsm;
};

}  // namespace marimo
