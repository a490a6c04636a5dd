#pragma once
// Attaches a path text (an asset address, a save key) to a class or to a member of a class.
// C++ has no attributes to read back, so the owner of a class registers its paths once, usually
// from its .cpp:
//
//     const bool registered = PathAttribute::Register<ShopData>("data/shop")
//                          && PathAttribute::RegisterMember<ShopData>("items", "data/shop/items");
//
// A member is registered under the class that declares it; a subclass does not see its base's
// members (it declares none of them). Read the paths through VarnelExtension::GetPath.
// Registration is not thread-safe; do it during start-up.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace marimo {

class PathAttribute {
public:
    explicit PathAttribute(std::string path) : path_(std::move(path)) {}
    // The attached text.
    const std::string& Path() const { return path_; }

    // Returns true so it can initialise a static. Registering the same class again with another
    // path raises std::logic_error naming the class: a class carries one path.
    template <class T>
    static bool Register(std::string path) {
        return RegisterType(std::type_index(typeid(T)), std::move(path));
    }
    // Several members may share a name (overloads); lookups answer the first one registered.
    template <class T>
    static bool RegisterMember(std::string memberName, std::string path) {
        return RegisterTypeMember(std::type_index(typeid(T)), std::move(memberName), std::move(path));
    }

    static bool RegisterType(std::type_index type, std::string path);
    static bool RegisterTypeMember(std::type_index type, std::string memberName, std::string path);

    // The class's own path, or none.
    static std::optional<std::string> PathOf(std::type_index type);
    // The path of the first member named `memberName` that the class itself declares, or none.
    static std::optional<std::string> MemberPathOf(std::type_index type, std::string_view memberName);

private:
    std::string path_;
};

}  // namespace marimo
