#pragma once
// The world's 2D physics (Box2D underneath): owns the bodies of Rigidbody2D components and of
// colliders without one, steps them once per physics step and sends the trigger callbacks
// afterwards (never from inside the Box2D step, so callbacks may switch colliders, move or
// destroy objects freely).
//
// Install it once per world before any collider or body is enabled (Install is idempotent);
// colliders and bodies enabled in a world without one log an error and stay inert.
//
// Body layout: a rigidbody is one Box2D body of its type carrying its colliders, with two
// exceptions, because Box2D only makes contacts where one side is dynamic. A kinematic or static
// rigidbody that carries only triggers runs as a dynamic Box2D body (sensors push nothing, so it
// moves just as its type says); one that also carries solid colliders has each trigger on a
// dynamic body of its own that moves with it at the same velocity. Colliders without a
// rigidbody sit on a body each that follows the object: dynamic for triggers, kinematic for
// solid ones (a moving wall: pushes dynamic bodies, is not pushed).
//
// Costs: enabling or disabling a body or collider takes constant time (plus its object tree for
// a body); a step costs Box2D's step plus a light look at each body and collider and each
// touching trigger pair (callbacks are sent without allocating).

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
    // Builds the colliders enabled or changed since the last step now, as each step does first
    // (for tools and benchmarks that look at it apart).
    void BuildPendingColliders();

    // Colliders on the layers of `mask` overlapping the circle, by age (oldest first); the count
    // alone allocates nothing. Both read the colliders' transforms now.
    std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask);
    int OverlapCircleCount(glm::vec2 center, float radius, uint32_t mask);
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
    void ChangeLayer(Collider2D& collider);
    void ChangeBodyType(Rigidbody2D& body);
    void ApplyMass(Rigidbody2D& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace marimo
