/*
 * Turns the spawner's JSON object into a SpawnerData, giving up at the first broken value. The two
 * radii are judged as a pair before anything else is resolved, one loop then fills the three elite
 * slots, and the curve's keys are checked last, once the curve itself has been read.
 */
#include "enemies/SpawnerData.h"

#include "combat/DataReferences.h"
#include "enemies/EnemyDataRead.h"
#include "enemies/SpawnArea.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"

namespace marimo {

SpawnerData SpawnerData::Read(const DataNode& node, const LoadContext& context) {
    const SpawnArea::Field* field = context.Value<SpawnArea::Field>();
    node.RequireObject();
    node.CheckFields({"inRange", "outRange", "minion", "eliteMob1", "eliteMob2", "eliteMob3", "eliteMobLevelFrom1",
                      "eliteMobLevelFrom2", "eliteMobLevelFrom3", "eliteMobInterval1", "eliteMobInterval2",
                      "eliteMobInterval3", "intervalPerLevel"});
    SpawnerData data;
    data.inRange = node.Get<float>("inRange");
    data.outRange = node.Get<float>("outRange");
    // outRange is the inner radius, so it is passed first: 11 and 18 leave a ring 7 units wide,
    // while swapped they would be refused.
    if (auto problem = field ? SpawnArea(data.outRange, data.inRange, *field).Problem()
                             : SpawnArea::RingProblem(data.outRange, data.inRange))
        node.Fail(Format("the spawn ring with outRange {0} and inRange {1} cannot serve: {2}",
                         {data.outRange, data.inRange, *problem}));
    data.minion = TemplateNamed(node.Child("minion"), context);
    // The three arrays must keep the same order, since index k stands for the fields numbered k +
    // 1: k = 1 fills eliteMob2, eliteMobLevelFrom2 and eliteMobInterval2.
    Template* const mobs[] = {&data.eliteMob1, &data.eliteMob2, &data.eliteMob3};
    int* const levelsFrom[] = {&data.eliteMobLevelFrom1, &data.eliteMobLevelFrom2, &data.eliteMobLevelFrom3};
    float* const intervals[] = {&data.eliteMobInterval1, &data.eliteMobInterval2, &data.eliteMobInterval3};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        *mobs[k] = TemplateNamed(node.Child("eliteMob" + n), context);
        *levelsFrom[k] = ReadIntIn(node, "eliteMobLevelFrom" + n, 0, 1000);
        *intervals[k] = ReadAbove(node, "eliteMobInterval" + n, 0.0f);
    }
    DataNode curve = node.Child("intervalPerLevel");
    data.intervalPerLevel = EnemyDataRead::CurveAt(curve);
    // Every key is an interval in seconds.
    for (size_t i = 0; i < data.intervalPerLevel.Keys().size(); ++i) NumberAbove(curve.Index(i).Child("value"), 0.0f);
    return data;
}

}  // namespace marimo
