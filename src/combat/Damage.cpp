/*
 * Copies the attacker's team and position on creation, so a late delivery can still use them once
 * the attacker is gone.
 */
#include "combat/Damage.h"

#include "combat/Actor.h"

namespace marimo {

Damage::Damage(Actor& owner, int value, Actor* target)
    : owner_(&owner), team_(owner.Team()), value_(value), target_(target), startPosition_(owner.transform().Position()) {
    if (target) endPosition_ = target->transform().Position();
}

void Damage::SetTarget(Actor* target) { target_ = target; }

void Damage::SetReceivedActor(Actor* actor) { receivedActor_ = actor; }

void Damage::ReceiveTo(Actor* receiver) {
    if (receiver == nullptr || !receiver->IsAlive()) return;
    receiver->ReceiveDamage(*this);
    // Set before the event so that handlers can read who was hit.
    receivedActor_ = receiver;
    OnDamageReceived.Invoke(*this);
}

}  // namespace marimo
