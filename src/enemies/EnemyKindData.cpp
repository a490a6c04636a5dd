#include "enemies/EnemyKindData.h"

#include "platform/assets/DataValues.h"
#include "platform/assets/DataFile.h"

namespace marimo {

EnemyKindData EnemyKindData::FromData(const std::string& name, const DataNode& node, const EnemyDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields({"basicData", "stunDuration", "_priority", "_lifeCycleUpdateInterval",
                      "_overMovingDistance", "_moveSpeedMultiplierPerDistance", "agentRadius", "hitRadius",
                      "deathParticle", "attack", "drop"});
    EnemyKindData kind;
    kind.name = name;
    kind.basicDataName = node.Get<std::string>("basicData");
    if (refs.basicData) {
        kind.basicData = refs.basicData(kind.basicDataName);
        if (!kind.basicData) node.Child("basicData").Fail("no unit kind named \"" + kind.basicDataName + "\"");
    }
    kind.stunDuration = EnemyDataRead::NonNegative(node, "stunDuration");
    kind.priority = ReadIntIn(node, "_priority", -1000, 1000);
    kind.lifeCycleUpdateInterval = EnemyDataRead::Positive(node, "_lifeCycleUpdateInterval");
    kind.overMovingDistance = EnemyDataRead::Number(node, "_overMovingDistance");
    kind.moveSpeedMultiplierPerDistance = EnemyDataRead::CurveAt(node.Child("_moveSpeedMultiplierPerDistance"));
    kind.agentRadius = EnemyDataRead::Positive(node, "agentRadius");
    kind.hitRadius = ReadFloatIn(node, "hitRadius", 0.05f, 10.0f);
    kind.deathParticle = EnemyDataRead::TemplateName(node, "deathParticle", refs);

    DataNode attack = node.Child("attack");
    if (!attack.IsObject()) attack.Fail("expected an object, got " + attack.TypeName());
    attack.CheckFields({"_method", "_attackPredelay", "range"});
    kind.methodName = attack.Get<std::string>("_method");
    if (refs.attackMethod) {
        kind.method = refs.attackMethod(kind.methodName);
        if (!kind.method) attack.Child("_method").Fail("no attack method named \"" + kind.methodName + "\"");
    }
    kind.attackPredelay = EnemyDataRead::NonNegative(attack, "_attackPredelay");
    kind.attackRange = EnemyDataRead::Positive(attack, "range");

    DataNode drop = node.Child("drop");
    if (!drop.IsObject()) drop.Fail("expected an object, got " + drop.TypeName());
    drop.CheckFields({"itemPrefab", "dropCount", "spreadForce"});
    kind.itemPrefab = EnemyDataRead::TemplateName(drop, "itemPrefab", refs);
    kind.dropCount = ReadIntIn(drop, "dropCount", 0, 100);
    kind.spreadForce = EnemyDataRead::NonNegative(drop, "spreadForce");
    return kind;
}

std::vector<EnemyKindData> EnemyKindData::LoadAll(const DataNode& root, const EnemyDataRefs& refs) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    root.CheckFields({"enemies"});
    DataNode kinds = root.Child("enemies");
    if (!kinds.IsObject()) kinds.Fail("expected an object of enemy kinds, got " + kinds.TypeName());
    std::vector<EnemyKindData> out;
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, refs));
    return out;
}

std::vector<EnemyKindData> EnemyKindData::LoadFile(const std::string& path, const EnemyDataRefs& refs) {
    DataFile file = DataFile::Load(path);
    return LoadAll(file.Root(), refs);
}

}  // namespace marimo
