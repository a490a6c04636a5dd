#pragma once
// The data asset of one unit kind, shared by every unit of that kind for the whole run, so a
// run-time change (AttackMultiplier) applies to all of them at once.
//
// Loaded from a data file of the form
//   { "actorBasicData": { "<kind>": { "Hp": 30, "Attack": 5, "MoveSpeed": 2.5,
//                                     "_hitSound": "hit", "_dieSound": "die" }, ... } }
// (the sounds are optional). A broken file raises DataError naming the file and JSON path.

#include <memory>
#include <string>
#include <vector>

#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "toolkit/IData.h"

namespace marimo {

class AudioObject;

class ActorBasicData : public IData {
public:
    ActorBasicData() = default;
    ActorBasicData(std::string name, int hp, int attack, float moveSpeed);

    std::string Key() const override { return name_; }
    const std::string& Name() const { return name_; }

    int Hp() const { return hp_; }
    void SetHp(int hp) { hp_ = hp; }
    int Attack() const { return attack_; }
    void SetAttack(int attack) { attack_ = attack; }
    // World units per second.
    float MoveSpeed() const { return moveSpeed_; }
    void SetMoveSpeed(float speed) { moveSpeed_ = speed; }

    // Run-time only, 1 when loaded; the attack ability sets it.
    float AttackMultiplier() const { return attackMultiplier_; }
    void SetAttackMultiplier(float multiplier) { attackMultiplier_ = multiplier; }
    // AttackMultiplier x Attack, rounded up in single precision.
    int AttackMultiplied() const;

    // Optional sound cues (null when not set).
    const std::shared_ptr<AudioObject>& HitSound() const { return _hitSound; }
    const std::shared_ptr<AudioObject>& DieSound() const { return _dieSound; }
    void SetHitSound(std::shared_ptr<AudioObject> cue) { _hitSound = std::move(cue); }
    void SetDieSound(std::shared_ptr<AudioObject> cue) { _dieSound = std::move(cue); }
    // The cue names as written in the data ("" when not set), also when no lookup resolved them.
    const std::string& HitSoundName() const { return hitSoundName_; }
    const std::string& DieSoundName() const { return dieSoundName_; }

    // One kind from its node (the object under its name).
    static std::shared_ptr<ActorBasicData> FromData(const std::string& name, const DataNode& node,
                                                    const LoadContext& context = {});
    // The file's section ("actorBasicData"), every member one asset in file order.
    static std::vector<std::shared_ptr<ActorBasicData>> Read(const DataNode& kinds, const LoadContext& context = {});

private:
    std::string name_;
    int hp_ = 0;
    int attack_ = 0;
    float moveSpeed_ = 0.0f;
    float attackMultiplier_ = 1.0f;
    std::shared_ptr<AudioObject> _hitSound;
    std::shared_ptr<AudioObject> _dieSound;
    std::string hitSoundName_;
    std::string dieSoundName_;
};

}  // namespace marimo
