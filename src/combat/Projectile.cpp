/*
 * Compares an actor's team with the inverse of the record's; without a record nobody is an
 * opponent.
 */
#include "combat/Projectile.h"

#include "combat/Actor.h"
#include "combat/Damage.h"
#include "combat/EnumExtension.h"

namespace marimo {

bool Projectile::IsOpponent(const Actor& actor) const {
    return damage_ && actor.Team() == EnumExtension::Inverse(damage_->Team());
}

}  // namespace marimo
