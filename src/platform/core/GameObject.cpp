/*
 * Works out whether a scene object is effectively active, from its own flag and those of its
 * ancestors, and keeps its components in step. A flag change compares the effective state before
 * and after, and only a difference walks down the subtree, telling the world to switch each
 * component.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace marimo {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

bool GameObject::IsPersistent() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    // Only the root's flag counts; one set on a child has no effect here.
    return t->gameObject().persistent_;
}

bool GameObject::IsUsable(const Component& c) { return !c.destroyed_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Stays valid after the move below, since only the pointer changes hands.
    Component& c = *component;
    c.owner_ = this;
    c.transform_ = &transform_;
    components_.push_back(std::move(component));
    world_.AttachComponent(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now != wasActive) ApplyActive(now);
}

void GameObject::ApplyActive(bool nowActive) {
    // Index loops: a hook may add components or children meanwhile.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive)
            world_.ActivateComponent(c);
        else
            world_.DeactivateComponent(c);
    }
    // A child whose own flag is off was inactive already and stays so, with its whole subtree.
    auto children = transform_.Children();
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) child->gameObject().ApplyActive(nowActive);
}

}  // namespace marimo
