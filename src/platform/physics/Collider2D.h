#pragma once
// Base of the 2D colliders. A collider attaches to the nearest Rigidbody2D on its object or an
// ancestor (attachedRigidbody()); without one it still takes part, following its object.
//
// Triggers (isTrigger) report contacts to every enabled component of their object and of the
// other collider's object: OnTriggerEnter2D on the first physics step they touch, then
// OnTriggerStay2D on every physics step while they touch (the first one included), and
// OnTriggerExit2D when they part, or at once when either collider is switched off
// (SetEnabled(false)), its object is deactivated or destroyed. A trigger touches any other
// collider whose layer collides with its own, whatever the body types. Two solid colliders
// only push each other (no callbacks), and only where one of them is on a dynamic body.
// Colliders of one body, or of one object tree without a body, never touch each other.
//
// Shape sizes are scaled by the object's world scale (x, y).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

class b2Body;
class b2Fixture;

namespace marimo {

class PhysicsSystem;
class Rigidbody2D;

// The shape of a collider in its object's space (before scaling).
struct ColliderShape {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    glm::vec2 center{0.0f};
    float radius = 0.5f;          // circles
    glm::vec2 halfSize{0.5f};     // boxes
};

class Collider2D : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // Offset of the shape's centre from the object's position, in object space.
    glm::vec2 offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);

    // The layer decides which colliders this one meets (Physics2D's collision matrix).
    // An unknown name throws std::invalid_argument naming it; so does an index out of range.
    void SetLayer(const std::string& name);
    void SetLayer(int layer);
    int layer() const { return layer_; }
    const std::string& layerName() const;

    // The body this collider is part of, or null when it follows its object on its own.
    Rigidbody2D* attachedRigidbody() const;

    // World-space centre of the shape.
    glm::vec2 WorldCenter() const;
    // Whether a world point lies inside the shape (works without a physics system too).
    bool OverlapPoint(glm::vec2 point) const;
    // Whether this collider touches `other` as of the last physics step.
    bool IsTouching(const Collider2D& other) const;

    // Unique, increasing with creation; orders query results and callbacks.
    uint64_t Serial() const { return serial_; }

    virtual ColliderShape Shape() const = 0;

protected:
    Collider2D();
    void OnEnable() override;
    void OnDisable() override;
    // Call after a change of shape so the physics rebuilds it.
    void MarkShapeChanged();

private:
    friend class PhysicsSystem;
    friend class ColliderGeometry;

    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    int layer_ = 0;
    uint64_t serial_ = 0;
    PhysicsSystem* system_ = nullptr;
    b2Body* body_ = nullptr;       // the body holding the fixture
    b2Fixture* fixture_ = nullptr;
    bool ownsBody_ = false;        // body made for this collider alone
    bool dirty_ = true;            // fixture must be (re)built
    bool onHostObject_ = false;    // on the same object as its body (cannot move relative to it)
    Rigidbody2D* attached_ = nullptr;  // as of the last build; cleared before that body goes
    glm::vec2 builtLocalCenter_{0.0f};  // centre relative to the body, as built
    glm::vec2 builtScale_{1.0f};
    float builtLocalAngle_ = 0.0f;
    // Slots in the physics' flat lists (-1: not in it), so joining and leaving take constant time.
    int index_ = -1;          // registered colliders
    int dirtyIndex_ = -1;     // colliders to build before the next step
    int riderIndex_ = -1;     // the attached body's colliders
    int followerIndex_ = -1;  // triggers on a body of their own that follows a non-dynamic one
    int layerIndex_ = -1;     // the registered colliders of its layer
    int indexedLayer_ = 0;    // the layer it is listed under
    std::vector<uint32_t> pairs_;  // contact pairs this collider is part of
    // Where the step last placed the shape (centre, angle, scale: see ColliderGeometry::PlaceOf)
    // and the transform's placement version then; a new version or a rebuild places it again.
    uint64_t placedVersion_ = ~uint64_t{0};
    glm::vec2 placedCenter_{0.0f};
    float placedAngle_ = 0.0f;
    glm::vec2 placedScale_{1.0f};
    // The object's angle about z as last worked out, with the rotation it came from (kept by
    // ColliderGeometry::AngleOf).
    mutable glm::quat angleRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable float angle_ = 0.0f;
    mutable bool angleKnown_ = false;
};

}  // namespace marimo
