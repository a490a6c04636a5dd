#pragma once
// The effect of a blessing: a shared data asset whose DoAction plays the effect's sound and then
// does the effect's own work.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/IData.h"

namespace marimo {

class AudioObject;
class DataNode;
class LoadContext;

class BlessMethodBase : public IData {
public:
    BlessMethodBase() = default;
    explicit BlessMethodBase(std::string name) : name_(std::move(name)) {}
    ~BlessMethodBase() override;
    BlessMethodBase(const BlessMethodBase&) = delete;
    BlessMethodBase& operator=(const BlessMethodBase&) = delete;

    std::shared_ptr<AudioObject> sfx;  // optional

    const std::string& Name() const { return name_; }
    std::string Key() const override { return name_; }
    virtual const char* KindName() const = 0;

    // Plays sfx; every effect calls this first. Main thread only.
    virtual void DoAction();

    // One effect asset from its node: {"kind": "<effect kind>", "sfx": "<cue>", ...}. An
    // unknown kind, field or reference raises a DataError naming the file and path.
    static std::shared_ptr<BlessMethodBase> FromData(const std::string& name, const DataNode& node,
                                                     const LoadContext& context);
    static std::vector<std::string> KindNames();

private:
    std::string name_;
};

}  // namespace marimo
