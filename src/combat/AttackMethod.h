#pragma once
// The data asset of one way of attacking, shared by every unit that uses it (so the run-time
// multipliers apply to all of them at once), and the strike itself.
//
// Loaded from a data file of the form
//   { "attackMethods": { "<name>": { "cooltime": 1.2, "postDelay": 0.3,
//        "projectilePrefab": "StraightShot", "gerenicPrefab": "StrikeFlash",
//        "_moveSpeedMultiplier01": 1.0, "sfx": "shot" }, ... } }
// where the templates, the factor (default 1) and the sound are optional. A broken file raises
// DataError naming the file and JSON path.

#include <memory>
#include <string>
#include <vector>

#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "toolkit/IData.h"

namespace marimo {

class Actor;
class AudioObject;

class AttackMethod : public IData {
public:
    // Editor fields.
    std::string name;
    float cooltime = 0.0f;   // seconds between strikes
    float postDelay = 0.0f;  // seconds the striker stands after a strike
    Template projectilePrefab;  // optional: a template whose root carries a Projectile
    Template gerenicPrefab;     // optional: a visual made at the striker on every strike
    float _moveSpeedMultiplier01 = 1.0f;
    std::shared_ptr<AudioObject> sfx;  // optional

    std::string Key() const override { return name; }

    // One strike of `self` on `target`: the sound plays first, even when the strike goes no
    // further; a null or destroyed target logs "Target Null", a missing striker "Self Null".
    // With a projectile template the damage travels with an instance of it; otherwise the
    // target takes it now. Waits for nothing: the caller times the cool-down.
    void Attack(const Ref<Actor>& self, const Ref<Actor>& target) const;

    float CooltimeMultiplied() const { return cooltime * cooltimeMultiplier_; }
    float PostDelay() const { return postDelay; }
    float MoveSpeedMultiplier01() const { return _moveSpeedMultiplier01 + moveSpeedMultiplierIncrease_; }
    const Template& ProjectilePrefab() const { return projectilePrefab; }
    const Template& GerenicPrefab() const { return gerenicPrefab; }

    // Run-time only (1 and 0 when loaded); abilities set and restore them.
    float CooltimeMultiplier() const { return cooltimeMultiplier_; }
    void SetCooltimeMultiplier(float multiplier) { cooltimeMultiplier_ = multiplier; }
    float MoveSpeedMultiplierIncrease() const { return moveSpeedMultiplierIncrease_; }
    void SetMoveSpeedMultiplierIncrease(float increase) { moveSpeedMultiplierIncrease_ = increase; }

    const std::string& SfxName() const { return sfxName_; }

    static std::shared_ptr<AttackMethod> FromData(const std::string& name, const DataNode& node,
                                                  const LoadContext& context = {});
    // The file's section ("attackMethods"), every member one asset in file order.
    static std::vector<std::shared_ptr<AttackMethod>> Read(const DataNode& methods, const LoadContext& context = {});

private:
    float cooltimeMultiplier_ = 1.0f;
    float moveSpeedMultiplierIncrease_ = 0.0f;
    std::string sfxName_;
};

}  // namespace marimo
