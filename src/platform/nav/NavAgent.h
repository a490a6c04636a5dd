#pragma once
// A path-finding agent moving its object over the world's nav mesh (one DetourCrowd agent).
// It walks to its destination around blocking footprints and other agents, at most `speed`
// metres per second, and slows to a stop there. Once per frame, after the Update hooks, it
// writes its position into the object (world x, y; z kept). A transform moved by code (a push,
// a tween) is taken over by the agent before it moves again.
//
// The movement switch (SetIsStopped(true)) keeps the destination but holds the object still;
// switching it back resumes the walk from wherever the object is then. Disabling the component
// removes the agent from the crowd; enabling puts it back at the object's position.
// Without a nav mesh the agent keeps its settings and waits.

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace marimo {

class NavSystem;

class NavAgent : public Component {
public:
    // A destination off the mesh goes to the nearest point on it. Set while disabled or without
    // a mesh, it is kept and taken up once the agent is on a mesh. A non-finite point throws.
    void SetDestination(glm::vec2 destination);
    // The point the agent walks to (on the mesh once one exists), or its position when it has none.
    glm::vec2 destination() const;
    bool hasPath() const;
    // Drops the destination; the agent slows to a stop.
    void ResetPath();

    // Maximum speed, metres per second, >= 0 (3.5 by default). A bad value throws. A lower value
    // holds from the next move on (0 stands the agent still at once); a higher one is reached
    // at `acceleration`.
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    // Metres per second squared, > 0 (8 by default).
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float acceleration);
    // Metres, > 0 (0.3 by default): how far other agents keep off.
    float radius() const { return radius_; }
    void SetRadius(float radius);

    // The movement switch.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    // Off: the agent keeps walking in the crowd but no longer moves the object (nor reads it).
    bool updatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool update);

    // The velocity the agent wants this frame (zero when stopped, arrived, or without a mesh).
    glm::vec2 desiredVelocity() const;
    // The velocity it actually moved with in the last update.
    glm::vec2 velocity() const;
    // Distance left along the path; 0 without a destination.
    float remainingDistance() const;
    // Agent's position (on the mesh), or the object's when not in the crowd.
    glm::vec2 position() const;
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }

    // Moves agent and object to the nearest mesh point to `position`, keeping the destination.
    // Returns false (object untouched) without a mesh.
    bool Warp(glm::vec2 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float radius_ = 0.3f;
    bool isStopped_ = false;
    bool updatePosition_ = true;
    std::optional<glm::vec2> destination_;  // as asked
    glm::vec2 resolvedDestination_{0.0f};   // on the mesh
    bool destinationResolved_ = false;
    NavSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    glm::vec2 writtenPosition_{0.0f};  // last position written to or read from the transform
    bool forceSync_ = false;           // take the transform's position on the next update
};

}  // namespace marimo
