/*
 * Keeps one table, shared by the whole program, from a class's type to its own path and its
 * members' paths. Registering creates the class's entry on demand, while the lookups search
 * without inserting, so asking about an unregistered class adds nothing and answers none.
 */
#include "toolkit/PathAttribute.h"

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/TypeName.h"

namespace marimo {
namespace {

// The attribute stays empty for a class that has only registered members.
struct TypePaths {
    std::optional<PathAttribute> attribute;
    std::vector<std::pair<std::string, PathAttribute>> members;  // in registration order
};

// Built on the first call, so registrations made by static initialisers in other source files find
// it ready in whatever order they run.
std::unordered_map<std::type_index, TypePaths>& Registry() {
    static std::unordered_map<std::type_index, TypePaths> registry;
    return registry;
}

}  // namespace

bool PathAttribute::RegisterType(std::type_index type, std::string path) {
    TypePaths& entry = Registry()[type];
    // Registering the same path again passes this test and changes nothing.
    if (entry.attribute && entry.attribute->Path() != path) {
        throw std::logic_error("PathAttribute: " + TypeName::Of(type) + " already has the path \"" +
                               entry.attribute->Path() + "\", cannot also have \"" + path + "\"");
    }
    entry.attribute.emplace(std::move(path));
    return true;
}

bool PathAttribute::RegisterTypeMember(std::type_index type, std::string memberName, std::string path) {
    Registry()[type].members.emplace_back(std::move(memberName), PathAttribute(std::move(path)));
    return true;
}

std::optional<std::string> PathAttribute::PathOf(std::type_index type) {
    auto found = Registry().find(type);
    if (found == Registry().end()) return std::nullopt;
    if (!found->second.attribute) return std::nullopt;
    return found->second.attribute->Path();
}

std::optional<std::string> PathAttribute::MemberPathOf(std::type_index type, std::string_view memberName) {
    auto found = Registry().find(type);
    if (found == Registry().end()) return std::nullopt;
    for (const auto& [name, attribute] : found->second.members) {
        if (name == memberName) return attribute.Path();
    }
    return std::nullopt;
}

}  // namespace marimo
