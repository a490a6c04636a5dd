#pragma once
// One hit: made by the attacker (Actor::GetDefaultDamage) and delivered with ReceiveTo, at once
// or later by a projectile that carries it. Shared (std::shared_ptr) between whoever holds it;
// delivery does not use it up, so a piercing shot hands the same record to every actor it
// touches.

#include <memory>

#include <glm/glm.hpp>

#include "combat/Team.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;

class Damage {
public:
    // The owner is required; the target may be null. Positions are taken now, in world space;
    // EndPosition stays (0, 0, 0) without a target.
    Damage(Actor& owner, int value, Actor* target);

    // The attacker; null once it has been destroyed.
    Actor* Owner() const { return owner_.Get(); }
    // The attacker's team when the record was made.
    marimo::Team Team() const { return team_; }
    int Value() const { return value_; }
    void SetValue(int value) { value_ = value; }
    Actor* Target() const { return target_.Get(); }
    void SetTarget(Actor* target);
    const glm::vec3& StartPosition() const { return startPosition_; }
    const glm::vec3& EndPosition() const { return endPosition_; }
    // The last actor that received the record.
    Actor* ReceivedActor() const { return receivedActor_.Get(); }
    void SetReceivedActor(Actor* actor);

    // Raised after each delivery.
    Event<Damage&> OnDamageReceived;

    // Delivers the record: the receiver takes the hit, becomes ReceivedActor, then
    // OnDamageReceived is raised. A null or destroyed receiver changes nothing.
    void ReceiveTo(Actor* receiver);
    void ReceiveTo(const Ref<Actor>& receiver) { ReceiveTo(receiver.Get()); }

private:
    Ref<Actor> owner_;
    marimo::Team team_;
    int value_;
    Ref<Actor> target_;
    glm::vec3 startPosition_{0.0f};
    glm::vec3 endPosition_{0.0f};
    Ref<Actor> receivedActor_;
};

}  // namespace marimo
