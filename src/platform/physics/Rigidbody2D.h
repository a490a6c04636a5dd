#pragma once
// A 2D physics body on a scene object. Colliders on the same object or on its children attach to
// it (see Collider2D). 1 unit = 1 metre; the plane is the transform's world x, y; there is no
// gravity. Bodies do not rotate under physics: their angle follows the transform's z rotation.
//
// The object and the body stay in step: a transform moved by code is read into the body before
// each physics step; dynamic and moving kinematic bodies write their position back after it
// (x and y only; z is left alone).
//
// Settings may be changed at any time, also while inactive; they take effect when the body
// exists. Not allowed from inside a physics query callback (there are none in game code).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

class b2Body;

namespace marimo {

class PhysicsSystem;
class Collider2D;

enum class BodyType {
    Dynamic,    // moved by velocity, forces and contacts
    Kinematic,  // moved by velocity or by code; pushes dynamic bodies, is not pushed
    Static,     // moved by code only
};

enum class ForceMode2D {
    Force,    // newtons, acts over the next physics step
    Impulse,  // newton-seconds, changes the velocity at once
};

class Rigidbody2D : public Component {
public:
    BodyType bodyType() const { return bodyType_; }
    void SetBodyType(BodyType type);

    // World position of the body (the object's world x, y); an object moved by code since the
    // last step reads where it was put, so position() + step in FixedUpdate flies on from there.
    glm::vec2 position() const;
    // Teleports the body and its object (z kept). Contacts are found at the new place on the next step.
    void SetPosition(glm::vec2 position);

    // Metres per second.
    glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 velocity);

    // Per second, >= 0 (0 by default). A bad value throws std::invalid_argument.
    float linearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping);

    // Kilograms, > 0 (1 by default), whatever the colliders' sizes. A bad value throws.
    float mass() const { return mass_; }
    void SetMass(float mass);

    // Ignored on static bodies (and on kinematic ones, which have no mass to push).
    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddImpulse(glm::vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }

    // True while the body takes part in the simulation (active, enabled, a PhysicsSystem present).
    bool IsSimulated() const { return body_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    BodyType bodyType_ = BodyType::Dynamic;
    float linearDamping_ = 0.0f;
    float mass_ = 1.0f;
    glm::vec2 pendingVelocity_{0.0f};  // kept while there is no body
    glm::vec2 pendingForce_{0.0f};
    b2Body* body_ = nullptr;
    PhysicsSystem* system_ = nullptr;
    glm::vec2 syncedPosition_{0.0f};  // last position read from or written to the transform
    float syncedAngle_ = 0.0f;
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // the transform's rotation as last read
    // The transform's placement version when the step last compared it with the synced values:
    // while it stays the same (and they do), there is nothing to sync.
    uint64_t comparedPlacement_ = ~uint64_t{0};
    int index_ = -1;                  // slot in the physics' body list
    std::vector<Collider2D*> riders_;  // colliders attached to this body (on it or following it)
    int solidRiders_ = 0;             // of those, solid ones on the body itself
};

}  // namespace marimo
