/*
 * Carries out a strike and loads the assets that describe one. A strike asks the striker for its
 * damage record, then either hands that record to a new projectile or delivers it to the target at
 * once, and last places the optional visual. Loading runs from LoadFile through LoadAll to
 * FromData, which raises an error at the first field that breaks a rule.
 */
#include "combat/AttackMethod.h"

#include <stdexcept>

#include "combat/Actor.h"
#include "combat/CombatSound.h"
#include "combat/Damage.h"
#include "combat/Projectile.h"
#include "platform/assets/DataFile.h"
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
    // Made once per strike, after both null checks: the record needs an existing striker and fixes
    // the start position used below.
    std::shared_ptr<Damage> damage = selfActor->GetDefaultDamage(targetActor);
    World& world = World::Current();
    if (projectilePrefab.IsSet()) {
        GameObject& shot = world.Instantiate(projectilePrefab, nullptr, damage->StartPosition());
        Projectile* projectile = shot.GetComponent<Projectile>();
        if (!projectile) {
            // The instance is already in the world, so it is removed before the throw; otherwise a
            // shot without damage would stay behind.
            world.Destroy(&shot);
            throw std::logic_error("attack method '" + name + "': template '" + projectilePrefab.name +
                                   "' has no Projectile on its root");
        }
        projectile->SetDamage(damage);
    } else {
        damage->ReceiveTo(targetActor);
    }
    // Uses the recorded position, so the visual appears where the striker stood even if the
    // delivery above moved or destroyed it.
    if (gerenicPrefab.IsSet()) world.Instantiate(gerenicPrefab, nullptr, damage->StartPosition());
}

namespace {

// Zero passes; a negative value or NaN fails, since the test is negated.
float ReadNonNegative(const DataNode& node, std::string_view field) {
    const float value = node.Get<float>(field);
    if (!(value >= 0.0f)) node.Child(field).Fail("must be 0 or more");
    return value;
}

}  // namespace

std::shared_ptr<AttackMethod> AttackMethod::FromData(const std::string& name, const DataNode& node,
                                                     const CombatDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields({"cooltime", "postDelay", "projectilePrefab", "gerenicPrefab", "_moveSpeedMultiplier01", "sfx"});
    auto method = std::make_shared<AttackMethod>();
    method->name = name;
    method->cooltime = ReadNonNegative(node, "cooltime");
    method->postDelay = ReadNonNegative(node, "postDelay");
    method->projectilePrefab = refs.ReadTemplate(node, "projectilePrefab");
    method->gerenicPrefab = refs.ReadTemplate(node, "gerenicPrefab");
    // A factor on walking speed, 0 (stand still) to 1 (full speed), as its name says.
    method->_moveSpeedMultiplier01 = node.GetOr<float>("_moveSpeedMultiplier01", 1.0f);
    // Limits the loaded factor only: a run-time increase is added later without a clamp, so 0.8
    // with an increase of 0.5 gives 1.3.
    if (!(method->_moveSpeedMultiplier01 >= 0.0f && method->_moveSpeedMultiplier01 <= 1.0f))
        node.Child("_moveSpeedMultiplier01").Fail("must be from 0 to 1");
    method->sfx = refs.ReadSoundCue(node, "sfx", &method->sfxName_);
    return method;
}

std::vector<std::shared_ptr<AttackMethod>> AttackMethod::LoadAll(const DataNode& root, const CombatDataRefs& refs) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    DataNode methods = root.Child("attackMethods");
    root.CheckFields({"attackMethods"});
    if (!methods.IsObject()) methods.Fail("expected an object of attack methods, got " + methods.TypeName());
    std::vector<std::shared_ptr<AttackMethod>> out;
    for (auto& [name, node] : methods.Members()) out.push_back(FromData(name, node, refs));
    return out;
}

std::vector<std::shared_ptr<AttackMethod>> AttackMethod::LoadFile(const std::string& path, const CombatDataRefs& refs) {
    DataFile file = DataFile::Load(path);
    return LoadAll(file.Root(), refs);
}

}  // namespace marimo
