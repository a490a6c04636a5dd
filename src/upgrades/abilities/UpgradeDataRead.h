#pragma once
// Readers shared by the ability and blessing data files. Their references to unit kinds, attack
// methods, sound cues and templates are read through combat/DataReferences.h.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataNode.h"

namespace marimo {

class LoadContext;

// A sprite's name, which must be a sprite the context knows (by default a file in the folder).
std::string ReadSprite(const DataNode& node, const char* field, const LoadContext& context);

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
