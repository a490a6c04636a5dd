/*
 * Keeps the links between parents and children and works out world placement from local values
 * when it is read. A setter or a new parent marks the subtree stale; a later read derives the
 * frame (rotation and scale), the position or the matrix, each under its own bit, and has the
 * parent derive the same value first. SetParent reads the world values while the old links still
 * stand and turns them back into local ones under the new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace marimo {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index];
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as its own child here, which is how SetParent also refuses the transform
// itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::MarkStale() {
    if (stale_ == STALE_ALL) return;
    stale_ = STALE_ALL;
    // Counts rounds of marking, not setter calls: two changes with no read between them raise it
    // once.
    ++version_;
    for (Transform* child : children_) child->MarkStale();
}

// The same operations as deriving each value up the whole chain: the parent's kept values are
// what that derivation gives, and a position goes through the parents' own local values.
void Transform::DeriveFrame() const {
    if (parent_) {
        if (parent_->stale_ & STALE_FRAME) parent_->DeriveFrame();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ &= static_cast<uint8_t>(~STALE_FRAME);
}

void Transform::DerivePosition() const {
    if (parent_) {
        // TransformPoint below needs just the local values of the ancestors, yet the parent is
        // still derived first. Were it left all stale while this value became fresh, the parent's
        // next change would stop in Changed without marking this one, and an old position would be
        // returned.
        if (parent_->stale_ & STALE_POSITION) parent_->DerivePosition();
        worldPosition_ = parent_->TransformPoint(localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    stale_ &= static_cast<uint8_t>(~STALE_POSITION);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->HierarchyChanged();
    parent_ = nullptr;
    Changed();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Such a parent would close a loop, and walks up the chain such as Root would not end.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Transform::SetParent: '" + parent->gameObject().Name() + "' is '" + owner_.Name() +
                   "' or one of its descendants");
        return;
    }
    glm::vec3 pos = Position();
    glm::quat rot = Rotation();
    glm::vec3 scale = LossyScale();
    bool wasActive = owner_.ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    // Needed when there was no old parent, since DetachFromParent then returns without marking
    // anything.
    Changed();
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->HierarchyChanged();
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives local scale 3. On an axis where the
        // parent's scale is 0 the world value is taken as it is, to avoid dividing by zero.
        localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z);
        Changed();
    }
    owner_.OnHierarchyActiveMaybeChanged(wasActive);
}

void Transform::DeriveMatrix() const {
    // Translation * rotation * scale, composed directly: the same numbers as multiplying the
    // three matrices out, without two full products per level.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // glm indexes a matrix by column, so this applies the scale before the rotation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_) {
        if (parent_->stale_ & STALE_MATRIX) parent_->DeriveMatrix();
        worldMatrix_ = parent_->worldMatrix_ * local;
    } else {
        worldMatrix_ = local;
    }
    stale_ &= static_cast<uint8_t>(~STALE_MATRIX);
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: with local position 1, scale 2 and no rotation, a
// parent-space x of 7 gives (7 - 1) / 2 = 3. An axis of scale 0 cannot be undone and gives 0.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    return glm::vec3(localScale_.x != 0 ? p.x / localScale_.x : 0.0f, localScale_.y != 0 ? p.y / localScale_.y : 0.0f,
                     localScale_.z != 0 ? p.z / localScale_.z : 0.0f);
}

// Rotation alone: neither position nor scale takes part.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

}  // namespace marimo
