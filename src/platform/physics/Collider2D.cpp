/*
 * Holds a collider's settings and passes changes on to the PhysicsSystem it is registered with.
 * Enabling registers it and disabling takes it out; in between, a changed setting queues a rebuild
 * that the system carries out later. Centre and point tests come straight from ColliderGeometry,
 * so they need no system.
 */
#include "platform/physics/Collider2D.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/ColliderGeometry.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace marimo {

namespace {
uint64_t nextSerial = 1;
}

Collider2D::Collider2D() : serial_(nextSerial++) {}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

void Collider2D::SetOffset(glm::vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    MarkShapeChanged();
}

void Collider2D::SetLayer(const std::string& name) {
    int layer = Physics2D::NameToLayer(name);
    if (layer < 0)
        throw std::invalid_argument("Collider2D::SetLayer on '" + gameObject().Name() + "': unknown layer \"" + name +
                                    "\"");
    SetLayer(layer);
}

void Collider2D::SetLayer(int layer) {
    if (layer < 0 || layer >= Physics2D::MAX_LAYERS || Physics2D::NameToLayer(Physics2D::LayerToName(layer)) < 0)
        throw std::invalid_argument("Collider2D::SetLayer on '" + gameObject().Name() + "': no layer " +
                                    std::to_string(layer));
    if (layer_ == layer) return;
    layer_ = layer;
    // Must follow the assignment: the system takes the collider off the list of its former layer
    // and puts it on the one layer_ now names.
    if (system_) system_->ChangeLayer(*this);
    MarkShapeChanged();
}

const std::string& Collider2D::layerName() const { return Physics2D::LayerToName(layer_); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Once built, the answer is the body of the last build, even if the object has since changed
    // parents.
    if (fixture_) return attached_;
    // Not built yet: the body it would join.
    Rigidbody2D* rb = gameObject().GetComponentInParent<Rigidbody2D>();
    return rb && rb->IsSimulated() ? rb : nullptr;
}

glm::vec2 Collider2D::WorldCenter() const { return ColliderGeometry::Of(*this).center; }

bool Collider2D::OverlapPoint(glm::vec2 point) const { return ColliderGeometry::Of(*this).TestPoint(point); }

// Pairs are kept only where at least one side is a trigger, so two solid colliders answer false
// even while they push each other.
bool Collider2D::IsTouching(const Collider2D& other) const { return system_ && system_->AreTouching(*this, other); }

void Collider2D::OnEnable() {
    PhysicsSystem* s = PhysicsSystem::Find(gameObject().GetWorld());
    if (!s) {
        Log::Error("Collider2D on '" + gameObject().Name() +
                   "': no PhysicsSystem in this world (call PhysicsSystem::Install); the collider is inert");
        return;
    }
    s->AddCollider(*this);
}

void Collider2D::OnDisable() {
    // Ends its touching pairs at once, exit callbacks included, and clears system_.
    if (system_) system_->RemoveCollider(*this);
}

void Collider2D::MarkShapeChanged() {
    dirty_ = true;
    if (system_) system_->MarkDirty(*this);
}

}  // namespace marimo
