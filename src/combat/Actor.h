#pragma once
// Base component of every fighting unit (MarimoActor and EnemyActor derive from it): its side,
// unit kind, health, attack binding, hit and death feedback and action timer.
//
// Lifetime: alive (in the registry, IsDied false); dead from the moment health reaches 0 until
// the end of that frame (still in the registry, IsDied set); then removed: after the frame it
// calls OnDied() once and destroys its own object, which takes it out of the registry and ends
// its stun and burn routines.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "combat/Team.h"
#include "combat/Timer.h"
#include "platform/core/ClassState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class ActorBasicData;
class Attackable;
class Damage;
class FeedbackController;
class GaugeValue;

// A unit kind's values that every actor takes. A unit class with values of its own (MarimoActor,
// EnemyActor) keeps them in a second Def beside this one, both bases of the class, and takes
// the two as CombinedDef<ActorDef, ItsDef>: Actor's values stay in one place, held once.
struct ActorDef {
    std::shared_ptr<ActorBasicData> basicData;  // found by name when the kind's data is resolved
    // In the player's enemy list each point counts as 100 world units of distance.
    int _priority = 0;
    float stunDuration = 0.0f;  // seconds of game time
};

class Actor : public Component, public ActorDef {
public:
    using Def = ActorDef;

    Actor();
    ~Actor() override;

    // Editor fields; set before the component is created (in a template). The side is the
    // template's: a kind's data does not choose it.
    marimo::Team team = marimo::Team::Player;
    Ref<GaugeValue> health;  // when unset, the GaugeValue on this object
    Ref<marimo::Attackable> attackable;
    Ref<FeedbackController> onHitFeedback;
    Ref<FeedbackController> onDieFeedback;
    Ref<GameObject> _burnEffectGO;  // shown while burning

    // The registry of enabled actors, in the order they were enabled, give or take removals.
    // Entries never dangle: an actor leaves it when disabled, which destruction always does.
    // Take a copy before a walk whose body may disable actors.
    static const std::vector<Actor*>& CurrentActiveInstances();
    // The registered actors of one side (the side they had when enabled), in no set order.
    static const std::vector<Actor*>& ActiveInstancesOf(marimo::Team side);
    // The nearest registered actor of `side` to `from` by squared distance; of equal ones the
    // first in registry order, as a walk of CurrentActiveInstances would pick. Null when the side
    // has none; `distanceSquared` (when given) receives its squared distance.
    static Actor* NearestOf(marimo::Team side, const glm::vec3& from, float* distanceSquared = nullptr);
    // The same on the ground plane (x, y), counting only actors closer than
    // sqrt(`belowDistanceSquared`); null when none is.
    static Actor* NearestOnGround(marimo::Team side, glm::vec2 from, float belowDistanceSquared,
                                  float* distanceSquared = nullptr);

    // Factor on the damage that Player actors take; the damage-reduction ability sets it.
    static float ReceiveDamageMultiplierForPlayer() { return receiveDamageMultiplierForPlayer_; }
    static void SetReceiveDamageMultiplierForPlayer(float factor) { receiveDamageMultiplierForPlayer_ = factor; }

    int Priority() const { return _priority; }
    marimo::Team Team() const { return team; }
    GaugeValue* Health() const;
    marimo::Attackable* Attackable() const;
    ActorBasicData* BasicData() const { return basicData.get(); }
    Timer& ActionTimer() { return actionTimer_; }
    bool IsDied() const { return isDied_; }
    // 1 when not stunned, 0 while stunned.
    float StunBlendValue() const { return stunBlendValue; }

    // This actor's standard hit on `target` (which may be null): the kind's multiplied attack
    // (0 without basic data), raised by a current buff totem whose range holds a Player actor.
    std::shared_ptr<Damage> GetDefaultDamage(Actor* target);

    // Sets the unit burning, replacing a running burn (its remaining ticks are lost). Ticks do
    // not stun, ignore the player damage factor and play no hit feedback.
    void Burn(int tickDamage, int tickCount, float tickInterval);
    // Marks the unit dead; the death feedback plays only on the first call.
    void Die();

    // The handler on the health's OnChangedCurrent: at 0 the unit dies.
    void OnHealthChanged(int currentHp, int maxHp);

    Routine StunRoutine();
    Routine BurnRoutine(int tickDamage, int tickCount, float tickInterval);

protected:
    // Runs once, in the after-frame step that removes a dead unit. The base plays the kind's
    // die sound; subclasses add theirs (calling the base).
    virtual void OnDied();

    // Creation: subscribes to the health and fills it with the kind's Hp. Subclasses may
    // extend (calling it first) or replace it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    float stunBlendValue = 1.0f;

private:
    friend class Damage;
    // Taking a hit; reached only through Damage::ReceiveTo.
    void ReceiveDamage(Damage& damage);

    void AddToRegistry();
    void RemoveFromRegistry();

    Timer actionTimer_;
    bool isDied_ = false;
    bool removed_ = false;
    RoutineHandle stunRoutine_;
    RoutineHandle burnRoutine_;
    size_t registryIndex_ = kNotRegistered;
    size_t sideIndex_ = kNotRegistered;
    marimo::Team registeredSide_ = marimo::Team::Player;

    static constexpr size_t kNotRegistered = static_cast<size_t>(-1);
    static inline std::vector<Actor*> registry_;
    // The registry split by side, so a search for one side's units skips the other's.
    static inline std::array<std::vector<Actor*>, 2> sides_;
    // A side's ground-plane bounds, worked out again once its list or any placement changed: a
    // point far outside them has no actor near it, so a search from there skips the walk.
    struct SideBounds {
        uint64_t transforms = ~uint64_t{0};
        uint64_t members = ~uint64_t{0};
        glm::vec2 min{0.0f}, max{0.0f};
    };
    static std::array<SideBounds, 2> bounds_;
    static inline std::array<uint64_t, 2> sideChanges_{};
    static const SideBounds& BoundsOf(marimo::Team side);
    static inline float receiveDamageMultiplierForPlayer_ = 1.0f;
    static const ClassReset classReset_;
};

}  // namespace marimo
