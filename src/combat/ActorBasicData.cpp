/*
 * Turns the unit-kind section of a data file into shared records, one for each member, and works
 * out a kind's multiplied attack. Read checks that the section is an object and hands each member
 * to FromData, which checks the node's shape and fields before reading values.
 */
#include "combat/ActorBasicData.h"

#include <utility>

#include "combat/DataReferences.h"
#include "combat/RoundUp.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

ActorBasicData::ActorBasicData(std::string name, int hp, int attack, float moveSpeed)
    : name_(std::move(name)), hp_(hp), attack_(attack), moveSpeed_(moveSpeed) {}

// Worked out on each call, so a new multiplier counts at once: 1.5 times an attack of 5 is 7.5,
// which gives 8.
int ActorBasicData::AttackMultiplied() const { return RoundUp(attackMultiplier_, attack_); }

std::shared_ptr<ActorBasicData> ActorBasicData::FromData(const std::string& name, const DataNode& node,
                                                         const LoadContext& context) {
    node.RequireObject();
    node.CheckFields({"Hp", "Attack", "MoveSpeed", "_hitSound", "_dieSound"});
    auto data = std::make_shared<ActorBasicData>();
    data->name_ = name;
    // Upper bounds far above any real unit catch a slipped digit before it reaches play.
    data->hp_ = ReadIntIn(node, "Hp", 0, 1000000);
    data->attack_ = ReadIntIn(node, "Attack", 0, 1000000);
    data->moveSpeed_ = ReadFloatIn(node, "MoveSpeed", 0.0f, 100.0f);
    data->_hitSound = ReadSoundCue(node, "_hitSound", context, &data->hitSoundName_);
    data->_dieSound = ReadSoundCue(node, "_dieSound", context, &data->dieSoundName_);
    return data;
}

std::vector<std::shared_ptr<ActorBasicData>> ActorBasicData::Read(const DataNode& kinds, const LoadContext& context) {
    kinds.RequireObject("unit kinds");
    std::vector<std::shared_ptr<ActorBasicData>> out;
    // An error in one kind is not caught here, so it ends the whole read and no partial list is
    // returned.
    for (auto& [name, node] : kinds.Members()) out.push_back(FromData(name, node, context));
    return out;
}

}  // namespace marimo
