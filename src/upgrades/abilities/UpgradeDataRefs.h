#pragma once
// How ability and blessing data files resolve their references to other assets while loading.
// Unit kinds and attack methods must resolve (an effect without its target cannot work); the
// other lookups are optional: without one, the names are kept unchecked (tools, tests).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataNode.h"

namespace marimo {

class ActorBasicData;
class AttackMethod;
class AudioObject;

struct UpgradeDataRefs {
    // The shared asset of that name, or null.
    std::function<std::shared_ptr<ActorBasicData>(const std::string& name)> actorBasicData;
    std::function<std::shared_ptr<AttackMethod>(const std::string& name)> attackMethod;
    std::function<std::shared_ptr<AudioObject>(const std::string& name)> soundCue;
    // Whether a template / a sprite of that name exists.
    std::function<bool(const std::string& name)> templateExists;
    std::function<bool(const std::string& name)> spriteExists;

    // Field readers shared by the effect assets; each raises a DataError at the field's path.
    std::shared_ptr<ActorBasicData> ReadUnitKind(const DataNode& node, const char* field) const;
    std::shared_ptr<AttackMethod> ReadAttackMethod(const DataNode& node, const char* field) const;
    // An optional cue: null when the field is absent or no cue lookup is given.
    std::shared_ptr<AudioObject> ReadSoundCue(const DataNode& node, const char* field) const;
    // A template name; "" when optional and absent.
    std::string ReadTemplate(const DataNode& node, const char* field, bool required) const;
    std::string ReadSprite(const DataNode& node, const char* field) const;
};

// A number field that must be 0 or more (a negative factor or duration makes no sense).
float ReadNonNegative(const DataNode& node, const char* field);

// The object in the node's field; `what` names what it holds, for the error.
DataNode ReadObjectField(const DataNode& node, const char* field, const char* what);

// Reads every member of the object field as one named asset, `read(name, memberNode)`, appends
// them to `out` in file order, and returns them by name for the references that follow.
template <class T, class Read>
std::map<std::string, std::shared_ptr<T>> ReadNamedAssets(const DataNode& node, const char* field, const char* what,
                                                          std::vector<std::shared_ptr<T>>& out, Read read) {
    std::map<std::string, std::shared_ptr<T>> byName;
    for (auto& [name, member] : ReadObjectField(node, field, what).Members()) {
        std::shared_ptr<T> asset = read(name, member);
        byName.emplace(name, asset);
        out.push_back(std::move(asset));
    }
    return byName;
}

}  // namespace marimo
