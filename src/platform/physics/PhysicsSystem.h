#pragma once
// The world's 2D physics (Box2D underneath): owns the bodies of Rigidbody2D components and of
// colliders without one, steps them once per physics step and sends the trigger callbacks
// afterwards (never from inside the Box2D step, so callbacks may switch colliders, move or
// destroy objects freely).
//
// Install it once per world before any collider or body is enabled (Install is idempotent);
// colliders and bodies enabled in a world without one log an error and stay inert.
//
// Body layout: a rigidbody is one Box2D body of its type carrying its solid colliders; a
// trigger sits on its rigidbody's body when that is dynamic, otherwise on a dynamic body of its
// own that follows the object (Box2D only makes contacts where one side is dynamic, and a
// sensor pushes nothing). Solid colliders without a rigidbody sit on a kinematic body each
// that follows the object (a moving wall: pushes dynamic bodies, is not pushed).

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Subsystem.h"
#include "platform/physics/RaycastHit2D.h"

class b2World;

namespace marimo {

class World;
class Collider2D;
class Rigidbody2D;
class GameObject;

class PhysicsSystem : public Subsystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The world's physics, added on first use.
    static PhysicsSystem& Install(World& world);
    // The world's physics, or null.
    static PhysicsSystem* Find(const World& world);

    void PhysicsStep(float dt) override;

    std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask);
    RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask);

    // Whether the two colliders touched as of the last step.
    bool AreTouching(const Collider2D& a, const Collider2D& b) const;
    int BodyCount() const;
    int TouchingPairCount() const;
    b2World& Box2DWorld();

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void MarkDirty(Collider2D& collider);
    void ChangeBodyType(Rigidbody2D& body);
    void ApplyMass(Rigidbody2D& body);
    // Rebuilds the colliders of the object tree under `root` (a rigidbody came or went).
    void MarkTreeDirty(GameObject& root);

    std::unique_ptr<Impl> impl_;
};

}  // namespace marimo
