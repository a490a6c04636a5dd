#include "enemies/SpawnerData.h"

#include "enemies/AutoEnemyGenerator.h"
#include "enemies/SpawnArea.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Format.h"

namespace marimo {

void SpawnerData::ApplyTo(AutoEnemyGenerator& g, const SpawnArea::Field& field) const {
    g.field = field;
    g.inRange = inRange;
    g.outRange = outRange;
    g.minion = {minion};
    g.eliteMob1 = {eliteMob[0]};
    g.eliteMob2 = {eliteMob[1]};
    g.eliteMob3 = {eliteMob[2]};
    g.eliteMobLevelFrom1 = eliteMobLevelFrom[0];
    g.eliteMobLevelFrom2 = eliteMobLevelFrom[1];
    g.eliteMobLevelFrom3 = eliteMobLevelFrom[2];
    g.eliteMobInterval1 = eliteMobInterval[0];
    g.eliteMobInterval2 = eliteMobInterval[1];
    g.eliteMobInterval3 = eliteMobInterval[2];
    g.intervalPerLevel = intervalPerLevel;
}

SpawnerData SpawnerData::FromData(const DataNode& root, const EnemyDataRefs& refs,
                                  const std::optional<SpawnArea::Field>& field) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    root.CheckFields({"spawner"});
    DataNode node = root.Child("spawner");
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields({"inRange", "outRange", "minion", "eliteMob1", "eliteMob2", "eliteMob3", "eliteMobLevelFrom1",
                      "eliteMobLevelFrom2", "eliteMobLevelFrom3", "eliteMobInterval1", "eliteMobInterval2",
                      "eliteMobInterval3", "intervalPerLevel"});
    SpawnerData data;
    data.inRange = EnemyDataRead::Number(node, "inRange");
    data.outRange = EnemyDataRead::Number(node, "outRange");
    if (auto problem = field ? SpawnArea(data.outRange, data.inRange, *field).Problem()
                             : SpawnArea::RingProblem(data.outRange, data.inRange))
        node.Fail(Format("the spawn ring with outRange {0} and inRange {1} cannot serve: {2}",
                         {data.outRange, data.inRange, *problem}));
    data.minion = EnemyDataRead::TemplateName(node, "minion", refs);
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        data.eliteMob[k] = EnemyDataRead::TemplateName(node, "eliteMob" + n, refs);
        const std::string levelField = "eliteMobLevelFrom" + n;
        data.eliteMobLevelFrom[k] = node.Get<int>(levelField);
        if (data.eliteMobLevelFrom[k] < 0) node.Child(levelField).Fail("must be a level of 0 or more");
        data.eliteMobInterval[k] = EnemyDataRead::Positive(node, "eliteMobInterval" + n);
    }
    DataNode curve = node.Child("intervalPerLevel");
    data.intervalPerLevel = EnemyDataRead::CurveAt(curve);
    const auto& keys = data.intervalPerLevel.Keys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (!(keys[i].value > 0.0f)) curve.Index(i).Child("value").Fail("an interval must be greater than 0 seconds");
    return data;
}

SpawnerData SpawnerData::LoadFile(const std::string& path, const EnemyDataRefs& refs,
                                  const std::optional<SpawnArea::Field>& field) {
    DataFile file = DataFile::Load(path);
    return FromData(file.Root(), refs, field);
}

}  // namespace marimo
