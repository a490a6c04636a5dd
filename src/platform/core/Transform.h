#pragma once
// Position, rotation and scale of a scene object relative to its parent. Owned by its GameObject;
// parent and children are the objects' own transforms. World position, rotation, scale and the
// local-to-world matrix are derived on demand and kept until the transform or one of its
// ancestors changes (a change marks the subtree below it; a read works out what was marked, from
// the root down), so a placement read many times a frame costs one derivation. Main thread only.

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace marimo {

class GameObject;

// The up axis. The ground is the plane z = 0 and the world camera looks along +z (Camera.h),
// so height above the ground is -z in world space: a point at z = -h stands h units up. It is
// nearer the camera, so it is drawn in front of what stands behind it, and a camera tilted down
// over the field shows it higher on the screen. +y is a direction along the ground ("north",
// further from a tilted camera), never height.
// Designer data writes heights as positive numbers (a leap's height curve, a flying piece's
// arc, a shot's arc, the step between stacked totems); code turns them into offsets through
// HeightOffset alone, so the sign lives in one place. Physics and navigation use x and y only.
// A standing node (one turned by the camera's tilt, so its sprites face the viewer) draws in its
// own plane, where local +y is the sprite's up: what is built or animated inside a standing
// sprite (a stack of totems, a bounce) goes along that +y, again with positive values. A lift
// over the ground is set on a node whose parent lies in the ground's frame.
inline constexpr glm::vec3 UP_FROM_GROUND{0.0f, 0.0f, -1.0f};
// The offset that lifts by `height` world units (negative sinks).
inline glm::vec3 HeightOffset(float height) { return glm::vec3(0.0f, 0.0f, -height); }
// How high above the ground a point stands.
inline float HeightOf(const glm::vec3& point) { return -point.z; }

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Transform* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    // A parent that is this transform or one of its descendants is refused (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

    const glm::vec3& LocalPosition() const { return localPosition_; }
    // Setting the value a transform already has (bit for bit) changes nothing and marks nothing.
    void SetLocalPosition(const glm::vec3& p) {
        if (Same(localPosition_, p)) return;
        localPosition_ = p;
        Changed();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        if (Same(localRotation_, q)) return;
        localRotation_ = q;
        Changed();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        if (Same(localScale_, s)) return;
        localScale_ = s;
        Changed();
    }

    glm::vec3 Position() const {
        if (stale_ & STALE_POSITION) DerivePosition();
        return worldPosition_;
    }
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const {
        if (stale_ & STALE_FRAME) DeriveFrame();
        return worldRotation_;
    }
    void SetRotation(const glm::quat& world);
    // Product of the scales up the chain (rotation ignored), like a lossy world scale.
    glm::vec3 LossyScale() const {
        if (stale_ & STALE_FRAME) DeriveFrame();
        return worldScale_;
    }
    // Goes up whenever this transform's world placement may have changed (its own change or an
    // ancestor's, a new parent): a value worked out from this placement holds while it stays
    // the same.
    uint64_t PlacementVersion() const {
        // Something derived, so the next change is sure to count.
        if (stale_ & STALE_FRAME) DeriveFrame();
        return version_;
    }

    glm::mat4 LocalToWorldMatrix() const {
        if (stale_ & STALE_MATRIX) DeriveMatrix();
        return worldMatrix_;
    }
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    // Goes up with every change of any transform's placement or parent: a value worked out
    // from world placements holds while it stays the same.
    static uint64_t Changes() { return changes_; }
    // Goes up whenever an object is added below this transform (at any depth), leaves from below
    // it or is renamed there: what was found below it by name holds while it stays the same.
    uint64_t HierarchyVersion() const { return hierarchyVersion_; }

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    template <class T>
    static bool Same(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;  // -0 and +0 differ, a NaN equals itself
    }
    void Changed() {
        ++changes_;
        if (stale_ != STALE_ALL) MarkStale();
    }
    // This transform and everything below it derive their world values again on the next read.
    // Each value is derived only once its parent's is, so a stale value is stale throughout the
    // subtree below it, and the walk stops at a transform whose values are all stale.
    void MarkStale();
    // This transform and its ancestors see their hierarchy below them change.
    void HierarchyChanged() {
        for (Transform* t = this; t; t = t->parent_) ++t->hierarchyVersion_;
    }
    void DeriveFrame() const;     // rotation and scale
    void DerivePosition() const;
    void DeriveMatrix() const;

    static constexpr uint8_t STALE_FRAME = 1;
    static constexpr uint8_t STALE_POSITION = 2;
    static constexpr uint8_t STALE_MATRIX = 4;
    static constexpr uint8_t STALE_ALL = STALE_FRAME | STALE_POSITION | STALE_MATRIX;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // World values as of the last derivation; stale_ says they may be out of date.
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable uint64_t version_ = 0;
    mutable uint8_t stale_ = STALE_ALL;
    uint64_t hierarchyVersion_ = 0;
    static inline uint64_t changes_ = 0;
};

}  // namespace marimo
