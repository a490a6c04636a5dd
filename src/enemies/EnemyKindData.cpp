/*
 * Turns the enemy section of the data file into one record per kind, ready for templates to copy
 * into the actor, attacker, range and dropper. Read walks the members and FromData fills a record
 * from top to bottom, first the body's values, then the nested attack and drop objects. Numbers
 * are range-checked as they are read, so a bad value is reported at its own node.
 */
#include "enemies/EnemyKindData.h"

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/DataReferences.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

EnemyKindData EnemyKindData::FromData(const std::string& name, const DataNode& node, const LoadContext& context) {
    node.RequireObject();
    node.CheckFields({"basicData", "stunDuration", "_priority", "_lifeCycleUpdateInterval", "_overMovingDistance",
                      "_moveSpeedMultiplierPerDistance", "agentRadius", "hitRadius", "deathParticle", "attack", "drop"});
    EnemyKindData kind;
    kind.name = name;
    kind.basicDataName = node.Get<std::string>("basicData");
    // The name is stored either way, but a missing kind is an error only if the context holds such
    // assets; this lets the default empty context still read the file.
    if (context.Knows<ActorBasicData>()) {
        kind.actor.basicData = context.Find<ActorBasicData>(kind.basicDataName);
        if (!kind.actor.basicData) node.Child("basicData").Fail("no unit kind named \"" + kind.basicDataName + "\"");
    }
    kind.actor.stunDuration = ReadAtLeast(node, "stunDuration", 0.0f);
    kind.actor._priority = ReadIntIn(node, "_priority", -1000, 1000);
    // Zero is refused here, so the enemy has a real pause between re-targets.
    kind.actor._lifeCycleUpdateInterval = ReadAbove(node, "_lifeCycleUpdateInterval", 0.0f);
    // Read without a bound because zero and negative values have a meaning: the enemy then aims at
    // the target itself.
    kind.actor._overMovingDistance = node.Get<float>("_overMovingDistance");
    kind.actor._moveSpeedMultiplierPerDistance = EnemyDataRead::CurveAt(node.Child("_moveSpeedMultiplierPerDistance"));
    kind.agentRadius = ReadAbove(node, "agentRadius", 0.0f);
    kind.hitRadius = ReadIn(node, "hitRadius", 0.05f, 10.0f);
    kind.death._particlePrefab = TemplateNamed(node.Child("deathParticle"), context);

    DataNode attack = node.Child("attack");
    attack.RequireObject();
    attack.CheckFields({"_method", "_attackPredelay", "range"});
    kind.methodName = attack.Get<std::string>("_method");
    if (context.Knows<AttackMethod>()) {
        kind.attacker._method = context.Find<AttackMethod>(kind.methodName);
        if (!kind.attacker._method) attack.Child("_method").Fail("no attack method named \"" + kind.methodName + "\"");
    }
    // Zero is allowed: the attacker skips its wind-up wait and strikes at once.
    kind.attacker._attackPredelay = ReadAtLeast(attack, "_attackPredelay", 0.0f);
    kind.attackRange.range = ReadAbove(attack, "range", 0.0f);

    DataNode drop = node.Child("drop");
    drop.RequireObject();
    drop.CheckFields({"itemPrefab", "dropCount", "spreadForce"});
    kind.drop.itemPrefab = TemplateNamed(drop.Child("itemPrefab"), context);
    // A count of 0 suits a kind that leaves no loot, though its itemPrefab must still be given.
    kind.drop.dropCount = ReadIntIn(drop, "dropCount", 0, 100);
    kind.drop.spreadForce = ReadAtLeast(drop, "spreadForce", 0.0f);
    return kind;
}

std::vector<EnemyKindData> EnemyKindData::Read(const DataNode& kinds, const LoadContext& context) {
    kinds.RequireObject("enemy kinds");
    std::vector<EnemyKindData> out;
    // The member's key becomes the kind's name. Nothing is caught here, so one broken kind stops
    // the whole read.
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, context));
    return out;
}

}  // namespace marimo
