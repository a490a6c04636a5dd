#include "enemies/SpawnerData.h"

#include "enemies/AutoEnemyGenerator.h"
#include "enemies/SpawnArea.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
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

SpawnerData SpawnerData::Read(const DataNode& node, const LoadContext& context) {
    const SpawnArea::Field* field = context.Value<SpawnArea::Field>();
    node.RequireObject();
    node.CheckFields({"inRange", "outRange", "minion", "eliteMob1", "eliteMob2", "eliteMob3", "eliteMobLevelFrom1",
                      "eliteMobLevelFrom2", "eliteMobLevelFrom3", "eliteMobInterval1", "eliteMobInterval2",
                      "eliteMobInterval3", "intervalPerLevel"});
    SpawnerData data;
    data.inRange = node.Get<float>("inRange");
    data.outRange = node.Get<float>("outRange");
    if (auto problem = field ? SpawnArea(data.outRange, data.inRange, *field).Problem()
                             : SpawnArea::RingProblem(data.outRange, data.inRange))
        node.Fail(Format("the spawn ring with outRange {0} and inRange {1} cannot serve: {2}",
                         {data.outRange, data.inRange, *problem}));
    data.minion = EnemyDataRead::TemplateName(node, "minion", context);
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        data.eliteMob[k] = EnemyDataRead::TemplateName(node, "eliteMob" + n, context);
        const std::string levelField = "eliteMobLevelFrom" + n;
        data.eliteMobLevelFrom[k] = ReadIntIn(node, levelField, 0, 1000);
        data.eliteMobInterval[k] = ReadAbove(node, "eliteMobInterval" + n, 0.0f);
    }
    DataNode curve = node.Child("intervalPerLevel");
    data.intervalPerLevel = EnemyDataRead::CurveAt(curve);
    // Every key is an interval in seconds.
    for (size_t i = 0; i < data.intervalPerLevel.Keys().size(); ++i) NumberAbove(curve.Index(i).Child("value"), 0.0f);
    return data;
}

}  // namespace marimo
