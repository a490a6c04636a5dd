#pragma once
// A scene object: a name, an active flag, a Transform and its components. Owned by the World;
// made with World::CreateObject or World::Instantiate, removed with World::Destroy (at the end
// of the frame, children first).

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace marimo {

class Component;
class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        transform_.HierarchyChanged();  // paths through this name may now lead elsewhere
    }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& GetWorld() const { return world_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Deactivating disables the components' hooks and ends their routines; re-activating
    // calls OnEnable again.
    void SetActive(bool active);

    // Marked by Destroy; freed at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    bool IsPersistent() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // Adds a component and lets `init` set its fields before its Awake and OnEnable run, as a
    // template does: AddComponentWith<Foo>([&](Foo& f) { f.speed = 3; }).
    template <class T, class Init>
        requires std::invocable<Init&, T&>
    T& AddComponentWith(Init&& init);
    // Adds a component that starts with its definition whole: the designer's values a data
    // reader filled (`T::Def`, a base of T holding them, or a CombinedDef of several such
    // bases), set before Awake and OnEnable run.
    template <class T>
    T& AddComponentWith(const typename T::Def& def) {
        return AddComponentWith<T>([&def](T& component) {
            if constexpr (std::is_base_of_v<typename T::Def, T>)
                static_cast<typename T::Def&>(component) = def;
            else
                def.AssignTo(component);
        });
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) out.push_back(t);
        return out;
    }
    // Self, then the nearest ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // Self, then descendants depth-first.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* c = GetComponent<T>()) return c;
        for (auto* child : transform_.Children())
            if (auto* c = child->gameObject().GetComponentInChildren<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    static bool IsUsable(const Component& c);
    void Attach(std::unique_ptr<Component> component);
    // Brings the components in line with whether this object (and its children) are now active.
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void ApplyActive(bool nowActive);

    World& world_;
    std::string name_;
    Transform transform_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    size_t worldIndex_ = 0;  // slot in the world's object list
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace marimo
