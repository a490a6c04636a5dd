#pragma once
// Small extensions: reading the paths registered with PathAttribute, and Map for chaining a
// conversion onto an expression.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "toolkit/PathAttribute.h"

namespace marimo {

class VarnelExtension {
public:
    // The class's path. A class without one raises std::logic_error naming it.
    static std::string GetPath(std::type_index type);
    // The path of the first member named `memberName` that the class itself declares (not one
    // it inherits), or none.
    static std::optional<std::string> GetPath(std::type_index type, std::string_view memberName);

    template <class T>
    static std::string GetPath() {
        return GetPath(std::type_index(typeid(T)));
    }
    template <class T>
    static std::optional<std::string> GetPath(std::string_view memberName) {
        return GetPath(std::type_index(typeid(T)), memberName);
    }

    // func(src).
    template <class Source, class Func>
    static decltype(auto) Map(Source&& src, Func&& func) {
        return std::forward<Func>(func)(std::forward<Source>(src));
    }
};

}  // namespace marimo
