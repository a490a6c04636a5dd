#pragma once
// Position, rotation and scale of a scene object relative to its parent. Owned by its GameObject;
// parent and children are the objects' own transforms. World values are derived on demand.

#include <cstdint>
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
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        Touch();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Touch();
    }

    glm::vec3 Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    // Product of the scales up the chain (rotation ignored), like a lossy world scale.
    glm::vec3 LossyScale() const;

    glm::mat4 LocalToWorldMatrix() const;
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
    // Each transform keeps a stamp from that count, renewed with each change of its own placement
    // or parent; this is the newest stamp up the chain, so a value worked out from the world
    // placement of this transform holds while it stays the same.
    uint64_t PlacementStamp() const {
        uint64_t newest = stamp_;
        for (const Transform* t = parent_; t; t = t->parent_) newest = t->stamp_ > newest ? t->stamp_ : newest;
        return newest;
    }

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    void Touch() { stamp_ = ++changes_; }

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    static inline uint64_t changes_ = 0;
    uint64_t stamp_ = ++changes_;
};

}  // namespace marimo
