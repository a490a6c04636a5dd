#pragma once
// Readable C++ type names for error messages ("marimo::UnitData", not a mangled symbol).

#include <string>
#include <typeindex>
#include <typeinfo>

namespace marimo {

class TypeName {
public:
    static std::string Of(const std::type_index& type);
    template <class T>
    static std::string Of() {
        return Of(std::type_index(typeid(T)));
    }
};

}  // namespace marimo
