#pragma once
// Base of every projectile: the damage record it delivers, handed over by the attack method (or
// a launcher visual) right after the instance is made and before its first frame. Opponents are
// the actors of the other side than the record's Team, so a projectile never hurts its own side.

#include <memory>

#include "platform/core/Component.h"

namespace marimo {

class Damage;
class Actor;

class Projectile : public Component {
public:
    const std::shared_ptr<marimo::Damage>& Damage() const { return damage_; }
    void SetDamage(std::shared_ptr<marimo::Damage> damage) { damage_ = std::move(damage); }

protected:
    // Whether `actor` is on the other side than the record's attacker.
    bool IsOpponent(const Actor& actor) const;

private:
    std::shared_ptr<marimo::Damage> damage_;
};

}  // namespace marimo
