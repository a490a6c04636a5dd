#pragma once
// The effect of an ability: a shared data asset with two operations, OnActive (apply) and
// OnDeactive (take back). Effects set values rather than add to them, so activating one twice
// leaves the same result as once (healing and creating a marimo act again each time).
//
// An effect asset lives for the whole run; the values it sets on other shared assets or
// class-wide fields outlive a game, which is why the selector remembers every activation and
// start-up takes them all back.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/IData.h"

namespace marimo {

class DataNode;
class LoadContext;

class AbilityBase : public IData {
public:
    AbilityBase() = default;
    explicit AbilityBase(std::string name) : name_(std::move(name)) {}
    ~AbilityBase() override;
    AbilityBase(const AbilityBase&) = delete;
    AbilityBase& operator=(const AbilityBase&) = delete;

    // The asset's name in its data file.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string Key() const override { return name_; }

    // The effect kind as written in data ("AttackIncreaser", ...).
    virtual const char* KindName() const = 0;

    // Applies the effect. Main thread only.
    virtual void OnActive() = 0;
    // Takes it back; does nothing unless the effect overrides it.
    virtual void OnDeactive() {}
    // Whether some marimo of the squad as it stands gains from the effect now (an effect aimed
    // at one kind or attack method reaches nobody while no such marimo is in the squad). It
    // changes nothing about offering or picking; the offer card says so.
    virtual bool ReachesSquad() const { return true; }

    // One effect asset from its node: {"kind": "<effect kind>", ...the kind's fields}. An
    // unknown kind, a missing or unknown field, a wrong type or a dangling reference raises a
    // DataError naming the file and path.
    static std::shared_ptr<AbilityBase> FromData(const std::string& name, const DataNode& node,
                                                 const LoadContext& context);
    // The effect kinds FromData knows, in a fixed order (for messages and tools).
    static std::vector<std::string> KindNames();

private:
    std::string name_;
};

}  // namespace marimo
