/*
 * Answers path queries from the PathAttribute registry, treating a class without a path as a
 * programming error but a member without one as an ordinary empty result.
 */
#include "toolkit/VarnelExtension.h"

#include <stdexcept>

#include "toolkit/TypeName.h"

namespace marimo {

std::string VarnelExtension::GetPath(std::type_index type) {
    auto path = PathAttribute::PathOf(type);
    if (!path) throw std::logic_error("VarnelExtension::GetPath: " + TypeName::Of(type) + " has no path registered");
    return *path;
}

std::optional<std::string> VarnelExtension::GetPath(std::type_index type, std::string_view memberName) {
    return PathAttribute::MemberPathOf(type, memberName);
}

}  // namespace marimo
