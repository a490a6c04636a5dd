/*
 * Keeps a rigidbody's settings and passes them to its Box2D body while one exists. Enabling the
 * component asks the world's PhysicsSystem to add the body, and disabling asks for its removal.
 * Without a body, settings wait in the fields, while velocity and forces gather in the pending
 * ones. Setters that take numbers check them before changing anything, so a throw leaves the state
 * as it was.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace marimo {

namespace {
constexpr float kPlacedEpsilon = 1e-6f;  // as the physics' own transform sync
}  // namespace

void Rigidbody2D::SetBodyType(BodyType type) {
    if (bodyType_ == type) return;
    // Stored before the call, because ChangeBodyType is handed only the component and has to find
    // the new type there.
    bodyType_ = type;
    if (system_) system_->ChangeBodyType(*this);
}

glm::vec2 Rigidbody2D::position() const {
    glm::vec2 placed = glm::vec2(transform().Position());
    if (!body_) return placed;
    // Moved by code since the last step (placed after creation, a tween): the body only catches
    // up before the next step, and a FixedUpdate that reads this must not pull the object back.
    if (std::abs(placed.x - syncedPosition_.x) > kPlacedEpsilon || std::abs(placed.y - syncedPosition_.y) > kPlacedEpsilon)
        return placed;
    // Reached when the transform lies within 1e-6 of the last synced place on both axes, so the
    // body's own position counts.
    const b2Vec2& p = body_->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(glm::vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        throw std::invalid_argument("Rigidbody2D::SetPosition on '" + gameObject().Name() + "': not a finite position");
    glm::vec3 world = transform().Position();
    transform().SetPosition({p.x, p.y, world.z});
    if (body_) {
        // Only x and y jump; the body's current angle is passed back in unchanged.
        body_->SetTransform({p.x, p.y}, body_->GetAngle());
        body_->SetAwake(true);
        // Records the place as synced, so position() does not take this teleport for a separate
        // move by code.
        syncedPosition_ = p;
    }
}

glm::vec2 Rigidbody2D::velocity() const {
    if (body_) {
        const b2Vec2& v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    return pendingVelocity_;
}

void Rigidbody2D::SetVelocity(glm::vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw std::invalid_argument("Rigidbody2D::SetVelocity on '" + gameObject().Name() + "': not a finite velocity");
    if (body_ && bodyType_ != BodyType::Static) {
        body_->SetLinearVelocity({v.x, v.y});
        body_->SetAwake(true);
    } else {
        pendingVelocity_ = v;
    }
}

void Rigidbody2D::SetLinearDamping(float damping) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // rejected too; the second test catches infinity.
    if (!(damping >= 0.0f) || !std::isfinite(damping))
        throw std::invalid_argument("Rigidbody2D::SetLinearDamping on '" + gameObject().Name() +
                                    "': damping must be >= 0, got " + std::to_string(damping));
    linearDamping_ = damping;
    // Only dynamic bodies slow down; the others may ride a dynamic Box2D body (see PhysicsSystem).
    if (body_) body_->SetLinearDamping(bodyType_ == BodyType::Dynamic ? damping : 0.0f);
}

void Rigidbody2D::SetMass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass))
        throw std::invalid_argument("Rigidbody2D::SetMass on '" + gameObject().Name() + "': mass must be > 0, got " +
                                    std::to_string(mass));
    mass_ = mass;
    if (system_) system_->ApplyMass(*this);
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y))
        throw std::invalid_argument("Rigidbody2D::AddForce on '" + gameObject().Name() + "': not a finite vector");
    // Comes before the pending fields are touched, so a force on a non-dynamic body is dropped,
    // not saved for a later change of type.
    if (bodyType_ != BodyType::Dynamic) return;
    if (body_) {
        if (mode == ForceMode2D::Impulse)
            body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        else
            body_->ApplyForceToCenter({force.x, force.y}, true);
        return;
    }
    // Uses the mass at the time of the call: an impulse of 6 at mass 2 adds 3 to the waiting
    // velocity, and a later SetMass does not rescale it.
    if (mode == ForceMode2D::Impulse)
        pendingVelocity_ += force / mass_;
    else
        pendingForce_ += force;
}

void Rigidbody2D::OnEnable() {
    PhysicsSystem* s = PhysicsSystem::Find(gameObject().GetWorld());
    if (!s) {
        Log::Error("Rigidbody2D on '" + gameObject().Name() +
                   "': no PhysicsSystem in this world (call PhysicsSystem::Install); the body is inert");
        return;
    }
    s->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    // system_ stays null when OnEnable found no PhysicsSystem, and then there is nothing to
    // remove.
    if (system_) system_->RemoveBody(*this);
}

}  // namespace marimo
