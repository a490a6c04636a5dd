/*
 * Turns a data file into one shared record per unit kind. LoadFile opens the file, LoadAll walks
 * its kinds, and FromData reads and checks each one, so an error in one kind stops the whole load.
 * The attack multiplier is not read from the data: it stays at its default of 1 until set at run
 * time.
 */
#include "combat/ActorBasicData.h"

#include <utility>

#include "combat/RoundUp.h"
#include "platform/assets/DataFile.h"

namespace marimo {

ActorBasicData::ActorBasicData(std::string name, int hp, int attack, float moveSpeed)
    : name_(std::move(name)), hp_(hp), attack_(attack), moveSpeed_(moveSpeed) {}

// With a multiplier of 1.5 and an attack of 5, the product 7.5 gives 8.
int ActorBasicData::AttackMultiplied() const { return RoundUp(attackMultiplier_, attack_); }

std::shared_ptr<ActorBasicData> ActorBasicData::FromData(const std::string& name, const DataNode& node,
                                                         const CombatDataRefs& refs) {
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields({"Hp", "Attack", "MoveSpeed", "_hitSound", "_dieSound"});
    auto data = std::make_shared<ActorBasicData>();
    data->name_ = name;
    data->hp_ = node.Get<int>("Hp");
    // Upper bounds far above any real unit catch a slipped digit before it reaches play.
    if (data->hp_ < 0 || data->hp_ > 1000000) node.Child("Hp").Fail("must be from 0 to 1000000");
    data->attack_ = node.Get<int>("Attack");
    if (data->attack_ < 0 || data->attack_ > 1000000) node.Child("Attack").Fail("must be from 0 to 1000000");
    data->moveSpeed_ = node.Get<float>("MoveSpeed");
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(data->moveSpeed_ >= 0.0f && data->moveSpeed_ <= 100.0f))
        node.Child("MoveSpeed").Fail("must be a speed from 0 to 100");
    // The name is stored apart from the cue, because the cue is null when no lookup is set.
    data->_hitSound = refs.ReadSoundCue(node, "_hitSound", &data->hitSoundName_);
    data->_dieSound = refs.ReadSoundCue(node, "_dieSound", &data->dieSoundName_);
    return data;
}

std::vector<std::shared_ptr<ActorBasicData>> ActorBasicData::LoadAll(const DataNode& root, const CombatDataRefs& refs) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    DataNode kinds = root.Child("actorBasicData");
    root.CheckFields({"actorBasicData"});
    if (!kinds.IsObject()) kinds.Fail("expected an object of unit kinds, got " + kinds.TypeName());
    std::vector<std::shared_ptr<ActorBasicData>> out;
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, refs));
    return out;
}

std::vector<std::shared_ptr<ActorBasicData>> ActorBasicData::LoadFile(const std::string& path,
                                                                      const CombatDataRefs& refs) {
    // The records copy what they need, so the file can go out of scope once they are built.
    DataFile file = DataFile::Load(path);
    return LoadAll(file.Root(), refs);
}

}  // namespace marimo
