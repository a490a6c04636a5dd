/*
 * Carries out a single strike and loads attack methods from their data section. A strike takes its
 * hit from the striker's GetDefaultDamage, then either gives it to a new projectile or delivers it
 * at once; the optional visual comes last. FromData builds one method from its node, and Read
 * gathers them in member order.
 */
#include "combat/AttackMethod.h"

#include <stdexcept>

#include "combat/Actor.h"
#include "combat/CombatSound.h"
#include "combat/Damage.h"
#include "combat/DataReferences.h"
#include "combat/Projectile.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Log.h"

namespace marimo {

void AttackMethod::Attack(const Ref<Actor>& self, const Ref<Actor>& target) const {
    CombatSound::Play(sfx);
    Actor* targetActor = target.Get();
    if (!targetActor) {
        Log::Warning("Target Null");
        return;
    }
    Actor* selfActor = self.Get();
    if (!selfActor) {
        Log::Warning("Self Null");
        return;
    }
    // The hit is worked out at launch, so a multiplier or totem that changes while a projectile is
    // in flight does not alter it.
    std::shared_ptr<Damage> damage = selfActor->GetDefaultDamage(targetActor);
    World& world = World::Current();
    if (projectilePrefab.IsSet()) {
        GameObject& shot = world.Instantiate(projectilePrefab, nullptr, damage->StartPosition());
        Projectile* projectile = shot.GetComponent<Projectile>();
        if (!projectile) {
            // The shot already exists in the world, so it is destroyed before the throw; otherwise
            // each strike with such a template would leave one behind.
            world.Destroy(&shot);
            throw std::logic_error("attack method '" + name + "': template '" + projectilePrefab.name +
                                   "' has no Projectile on its root");
        }
        projectile->SetDamage(damage);
    } else {
        damage->ReceiveTo(targetActor);
    }
    // Placed by the position stored in the damage, not by asking the striker again, since the
    // delivery above may have run handlers that changed it.
    if (gerenicPrefab.IsSet()) world.Instantiate(gerenicPrefab, nullptr, damage->StartPosition());
}

std::shared_ptr<AttackMethod> AttackMethod::FromData(const std::string& name, const DataNode& node,
                                                     const LoadContext& context) {
    node.RequireObject();
    node.CheckFields({"cooltime", "postDelay", "projectilePrefab", "gerenicPrefab", "_moveSpeedMultiplier01", "sfx"});
    auto method = std::make_shared<AttackMethod>();
    method->name = name;
    method->cooltime = ReadAtLeast(node, "cooltime", 0.0f);
    method->postDelay = ReadAtLeast(node, "postDelay", 0.0f);
    method->projectilePrefab = ReadTemplate(node, "projectilePrefab", context);
    method->gerenicPrefab = ReadTemplate(node, "gerenicPrefab", context);
    // A factor on walking speed, 0 (stand still) to 1 (full speed), as its name says.
    method->_moveSpeedMultiplier01 =
        node.Has("_moveSpeedMultiplier01") ? ReadIn(node, "_moveSpeedMultiplier01", 0.0f, 1.0f) : 1.0f;
    method->sfx = ReadSoundCue(node, "sfx", context, &method->sfxName_);
    return method;
}

std::vector<std::shared_ptr<AttackMethod>> AttackMethod::Read(const DataNode& methods, const LoadContext& context) {
    methods.RequireObject("attack methods");
    std::vector<std::shared_ptr<AttackMethod>> out;
    for (auto& [name, node] : methods.Members()) out.push_back(FromData(name, node, context));
    return out;
}

}  // namespace marimo
