#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks below at fixed
// moments of the frame (see World); every hook runs in component-creation order.
//
// Life cycle: Awake when the object is first active (after a template or scene builder has set
// the fields), OnEnable each time it becomes active and enabled, Start before its first frame,
// then FixedUpdate / Update / LateUpdate while active and enabled, OnDisable when it stops being
// so, OnDestroy when its object is freed at the end of the frame.
// A throw inside a hook is logged with its stack trace and the frame goes on.
// FixedUpdate, Update and LateUpdate: a component whose hook is this base one (it does nothing)
// is taken off that hook's walk after its first call, so an override never calls the base.

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class GameObject;
class Transform;
class Collider2D;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    // The owner's transform, kept beside the owner so the many per-frame reads cost one load.
    Transform& transform() const { return *transform_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Gone from its object's hooks and lookups (its object frees it at the end of the frame).
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren() const;

    // Runs the routine's first step now; it belongs to this component's object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { baseHooks_ |= 1u << 0; }
    virtual void Update() { baseHooks_ |= 1u << 1; }
    virtual void LateUpdate() { baseHooks_ |= 1u << 2; }
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerStay2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    friend class ComponentHooks;

    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, set with it
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool destroyRequested_ = false;  // marked; goes at the end of the frame
    size_t worldIndex_ = 0;  // slot in the world's creation-order list
    size_t hookIndex_[3] = {0, 0, 0};  // slots in the world's per-hook lists
    unsigned baseHooks_ = 0;
    bool startQueued_ = false;  // in the world's list of components waiting for their Start  // bit per frame hook (fixed, frame, late) found to be the base one
    std::vector<std::shared_ptr<RoutineTask>> routines_;
    size_t pruneAt_ = 16;
};

// Lets the physics and other platform pieces call hooks that are protected to game code.
class ComponentHooks {
public:
    static void TriggerEnter(Component& c, Collider2D& other) { c.OnTriggerEnter2D(other); }
    static void TriggerStay(Component& c, Collider2D& other) { c.OnTriggerStay2D(other); }
    static void TriggerExit(Component& c, Collider2D& other) { c.OnTriggerExit2D(other); }
    static bool Started(const Component& c) { return c.started_; }
};

}  // namespace marimo

#include "platform/core/GameObject.h"

namespace marimo {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return owner_->GetComponentInChildren<T>();
}
}  // namespace marimo
