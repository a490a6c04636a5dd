/*
 * Keeps the lists of enabled units, answers nearest-unit searches over them, and carries a unit
 * from hit to removal. Joining or leaving bumps a per-side counter that, together with
 * Transform::Changes(), tells the cached positions and bounds when they are stale. Damage lowers
 * the health gauge, whose change event, subscribed to in Awake, calls OnHealthChanged; at 0 the
 * unit is marked dead, and LateUpdate then runs OnDied and destroys the object.
 */
#include "combat/Actor.h"

#include <cmath>

#include "combat/ActorBasicData.h"
#include "combat/AttackBuffTotem.h"
#include "combat/Attackable.h"
#include "combat/CombatSound.h"
#include "combat/Damage.h"
#include "combat/FeedbackController.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "combat/RoundUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace marimo {

// The sideChanges_ counters are left running: the emptied bounds get all-ones keys back, so the
// next BoundsOf works them out again.
const ClassReset Actor::classReset_([] {
    registry_.clear();
    for (auto& side : sides_) side.clear();
    bounds_ = {};
    receiveDamageMultiplierForPlayer_ = 1.0f;
});

std::array<Actor::SideBounds, 2> Actor::bounds_;

Actor::Actor() = default;

Actor::~Actor() { RemoveFromRegistry(); }

const std::vector<Actor*>& Actor::CurrentActiveInstances() { return registry_; }

const std::vector<Actor*>& Actor::ActiveInstancesOf(marimo::Team side) { return sides_[static_cast<size_t>(side)]; }

namespace {
// Each side's positions in list order, as of the keys: every enemy searches the squad each frame,
// and between two searches nothing usually moves.
struct SidePositions {
    uint64_t transforms = ~uint64_t{0};
    uint64_t members = ~uint64_t{0};
    std::vector<glm::vec3> at;
};
std::array<SidePositions, 2> sidePositions;
const ClassReset sidePositionsReset([] { sidePositions = {}; });
}  // namespace

Actor* Actor::NearestOf(marimo::Team side, const glm::vec3& from, float* distanceSquared) {
    const size_t s = static_cast<size_t>(side);
    const auto& list = sides_[s];
    SidePositions& cache = sidePositions[s];
    // Both keys are needed: one catches a move, the other a unit joining or leaving. The loop
    // below pairs at[i] with list[i], so a change to a side's list must bump its counter.
    if (cache.transforms != Transform::Changes() || cache.members != sideChanges_[s]) {
        cache.transforms = Transform::Changes();
        cache.members = sideChanges_[s];
        cache.at.clear();
        for (const Actor* actor : list) cache.at.push_back(actor->transform().Position());
    }
    Actor* nearest = nullptr;
    float best = 0.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        const glm::vec3 d = cache.at[i] - from;
        const float d2 = glm::dot(d, d);
        Actor* actor = list[i];
        // Swap-removal can leave a side's list in another order than the registry, so ties are
        // settled by registry index: of two actors at squared distance 4 with indices 5 and 2, the
        // one with 2 wins.
        if (!nearest || d2 < best || (d2 == best && actor->registryIndex_ < nearest->registryIndex_)) {
            nearest = actor;
            best = d2;
        }
    }
    // For an empty side this writes 0, so callers must test the returned pointer and not the
    // distance.
    if (distanceSquared) *distanceSquared = best;
    return nearest;
}

const Actor::SideBounds& Actor::BoundsOf(marimo::Team side) {
    const size_t s = static_cast<size_t>(side);
    SideBounds& b = bounds_[s];
    if (b.transforms == Transform::Changes() && b.members == sideChanges_[s]) return b;
    // Apart, so the check above stays small enough to sit inside its callers.
    [&b, s]() __attribute__((noinline)) {
        b.transforms = Transform::Changes();
        b.members = sideChanges_[s];
        const auto& list = sides_[s];
        // The keys are already updated but min and max keep their old values, so a caller must
        // check for an empty side first, as NearestOnGround does.
        if (list.empty()) return;
        // Starting from a real position keeps the origin out of the box when no unit stands there.
        b.min = b.max = glm::vec2(list.front()->transform().Position());
        for (const Actor* actor : list) {
            const glm::vec2 p(actor->transform().Position());
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }();
    return b;
}

Actor* Actor::NearestOnGround(marimo::Team side, glm::vec2 from, float belowDistanceSquared, float* distanceSquared) {
    if (distanceSquared) *distanceSquared = belowDistanceSquared;
    const auto& list = sides_[static_cast<size_t>(side)];
    if (list.empty()) return nullptr;
    // Clearly beyond the reach on one axis from the side's bounds: every actor's squared distance
    // is at least the limit (the margin covers rounding; a NaN anywhere just fails the test).
    // Most searches end here (coins far from the squad), so the walk is kept apart.
    const SideBounds& bounds = BoundsOf(side);
    // With a limit of 4 the reach is about 2.002. If the side's smallest x is 5 and the search
    // starts at x = 1, the gap of 4 exceeds it and the walk is skipped.
    const float reach = std::sqrt(belowDistanceSquared) * 1.001f + 1e-6f;
    if (bounds.min.x - from.x > reach || from.x - bounds.max.x > reach || bounds.min.y - from.y > reach ||
        from.y - bounds.max.y > reach)
        return nullptr;
    return [&list, from, belowDistanceSquared, distanceSquared]() __attribute__((noinline)) {
        Actor* nearest = nullptr;
        float best = belowDistanceSquared;
        for (Actor* actor : list) {
            const glm::vec2 d = glm::vec2(actor->transform().Position()) - from;
            const float d2 = glm::dot(d, d);
            // An actor exactly at the limit does not count. The tie test therefore needs an
            // earlier find; otherwise a d2 equal to the starting limit would be accepted.
            if (d2 < best || (nearest && d2 == best && actor->registryIndex_ < nearest->registryIndex_)) {
                nearest = actor;
                best = d2;
            }
        }
        if (distanceSquared) *distanceSquared = best;
        return nearest;
    }();
}

GaugeValue* Actor::Health() const { return health.Get(); }

Attackable* Actor::Attackable() const { return attackable.Get(); }

void Actor::Awake() {
    if (!health) health = GetComponent<GaugeValue>();
    GaugeValue* gauge = health.Get();
    if (!gauge) {
        Log::Error("Actor '" + gameObject().Name() + "' has no health gauge");
        return;
    }
    // Subscribed before Initialize, so any change it raises already reaches the handler.
    gauge->OnChangedCurrent.Subscribe(*this, [this](int current, int maximum) { OnHealthChanged(current, maximum); });
    if (!basicData) {
        Log::Error("Actor '" + gameObject().Name() + "' has no basic data; its health stays empty");
        return;
    }
    gauge->Initialize(basicData->Hp(), 0);
}

void Actor::OnEnable() { AddToRegistry(); }

void Actor::OnDisable() { RemoveFromRegistry(); }

void Actor::AddToRegistry() {
    if (registryIndex_ != kNotRegistered) return;
    registryIndex_ = registry_.size();
    registry_.push_back(this);
    // Remembered because team is a public field: if it changes while the actor is enabled, removal
    // must still use the list it was put in.
    registeredSide_ = team;
    auto& side = sides_[static_cast<size_t>(team)];
    sideIndex_ = side.size();
    side.push_back(this);
    ++sideChanges_[static_cast<size_t>(team)];
}

void Actor::RemoveFromRegistry() {
    // Both OnDisable and the destructor come here; whichever is second finds the actor gone and
    // does nothing.
    if (registryIndex_ == kNotRegistered) return;
    // Swap-remove: constant time, and the order stays deterministic from run to run.
    Actor* last = registry_.back();
    // Removing A from [A, B, C] puts C in slot 0, gives it index 0 and drops the tail, leaving [C,
    // B].
    registry_[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    registry_.pop_back();
    // Must follow the index hand-over above: when this actor is itself the last entry, that line
    // writes its old index back.
    registryIndex_ = kNotRegistered;
    auto& side = sides_[static_cast<size_t>(registeredSide_)];
    Actor* lastOfSide = side.back();
    side[sideIndex_] = lastOfSide;
    lastOfSide->sideIndex_ = sideIndex_;
    side.pop_back();
    sideIndex_ = kNotRegistered;
    ++sideChanges_[static_cast<size_t>(registeredSide_)];
}

std::shared_ptr<Damage> Actor::GetDefaultDamage(Actor* target) {
    // A buffed attack is rounded up twice: 5 with a multiplier of 1.5 gives 8, and a totem of 0.25
    // then makes 10 of it.
    int attack = basicData ? basicData->AttackMultiplied() : 0;
    if (team == marimo::Team::Player) {
        if (AttackBuffTotem* totem = AttackBuffTotem::Current()) {
            if (Range* area = totem->Range(); area && area->IsInRange(*this))
                attack = RoundUp(1.0f + totem->BuffPercent01(), attack);
        }
    }
    return std::make_shared<Damage>(*this, attack, target);
}

void Actor::ReceiveDamage(Damage& damage) {
    // Each hit restarts the stun, so it lasts stunDuration from the latest hit and does not add
    // up.
    stunRoutine_.Stop();
    stunRoutine_ = StartRoutine(StunRoutine());

    int amount = damage.Value();
    // Only the local amount is scaled, since the Damage record may be delivered to other actors
    // too. A factor of 0.5 turns 5 into 3.
    if (team == marimo::Team::Player) amount = RoundUp(receiveDamageMultiplierForPlayer_, amount);
    if (GaugeValue* gauge = health.Get()) gauge->SetCurrent(gauge->Current() - amount);

    if (FeedbackController* feedback = onHitFeedback.Get()) feedback->Trigger();
    if (basicData) CombatSound::Play(basicData->HitSound());
}

Routine Actor::StunRoutine() {
    // A routine stopped during the wait does not reach the last line, so the blend stays 0 until
    // its replacement finishes.
    stunBlendValue = 0.0f;
    co_await Wait::Seconds(stunDuration);
    stunBlendValue = 1.0f;
}

void Actor::Burn(int tickDamage, int tickCount, float tickInterval) {
    burnRoutine_.Stop();
    burnRoutine_ = StartRoutine(BurnRoutine(tickDamage, tickCount, tickInterval));
}

Routine Actor::BurnRoutine(int tickDamage, int tickCount, float tickInterval) {
    if (GameObject* effect = _burnEffectGO.Get()) effect->SetActive(true);
    // Each tick follows its wait: 3 ticks at 0.5 seconds hurt at about 0.5, 1.0 and 1.5 seconds.
    // The gauge is fetched anew each time because it may go away during a wait.
    for (int i = 0; i < tickCount; ++i) {
        co_await Wait::Seconds(tickInterval);
        if (GaugeValue* gauge = health.Get()) gauge->SetCurrent(gauge->Current() - tickDamage);
    }
    if (GameObject* effect = _burnEffectGO.Get()) effect->SetActive(false);
}

void Actor::OnHealthChanged(int currentHp, int maxHp) {
    // Death hangs on exactly 0. The subtractions in this class do not clamp, so an overshooting
    // hit kills only if the gauge reports 0 for it.
    if (currentHp == 0) Die();
}

// Only marks the unit; destruction waits for LateUpdate, so code still working with the actor
// after the fatal hit keeps a live object.
void Actor::Die() {
    if (!isDied_) {
        if (FeedbackController* feedback = onDieFeedback.Get()) feedback->Trigger();
    }
    isDied_ = true;
}

void Actor::LateUpdate() {
    if (!isDied_ || removed_) return;
    // Set before OnDied, so a further LateUpdate cannot run the death step twice.
    removed_ = true;
    // The object goes even if a subclass's OnDied throws, so a dead unit never lingers.
    struct DestroyOnExit {
        GameObject& object;
        ~DestroyOnExit() { World::Current().Destroy(&object); }
    } destroyOnExit{gameObject()};
    OnDied();
}

void Actor::OnDied() {
    if (basicData) CombatSound::Play(basicData->DieSound());
}

}  // namespace marimo
