/*
 * Holds one agent's settings and destination and passes changes on to the NavSystem that
 * registered it. Setters store the new value before calling the system, because the system reads
 * the fields back from this object; with no system the value simply waits until OnEnable registers
 * the agent. Velocity, path and distance queries read the live crowd agent through crowdIndex_ and
 * fall back to zero, the straight line or the transform while the agent is outside a crowd.
 */
#include "platform/nav/NavAgent.h"

#include <DetourCrowd.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"

namespace marimo {

namespace {
// Detour's middle component is height, so (3, 0, 5) becomes (3, 5).
glm::vec2 Flat(const float v[3]) { return {v[0], v[2]}; }
}  // namespace

void NavAgent::SetDestination(glm::vec2 destination) {
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y))
        throw std::invalid_argument("NavAgent::SetDestination on '" + gameObject().Name() + "': not a finite point");
    // Compared with the point as asked, not the mesh point, so repeating an off-mesh target still
    // counts as unchanged.
    if (destination_ && *destination_ == destination) {
        // Game code sets its target every so often; an unchanged one keeps the path it has.
        if (system_) system_->ApplyDestination(*this, true);
        return;
    }
    destination_ = destination;
    resolvedDestination_ = destination;
    destinationResolved_ = false;
    if (system_) system_->ApplyDestination(*this);
}

glm::vec2 NavAgent::destination() const {
    if (!destination_) return position();
    return destinationResolved_ ? resolvedDestination_ : *destination_;
}

// False while a path is still being planned: the crowd marks the target valid only once it has a
// route.
bool NavAgent::hasPath() const {
    if (!destination_ || crowdIndex_ < 0 || !system_) return false;
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

void NavAgent::ResetPath() {
    destination_.reset();
    destinationResolved_ = false;
    if (system_) system_->ApplyDestination(*this);
}

void NavAgent::SetSpeed(float speed) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(speed >= 0.0f) || !std::isfinite(speed))
        throw std::invalid_argument("NavAgent::SetSpeed on '" + gameObject().Name() + "': speed must be >= 0, got " +
                                    std::to_string(speed));
    if (speed_ == speed) return;
    speed_ = speed;
    if (system_) system_->ApplyParams(*this);
}

void NavAgent::SetAcceleration(float acceleration) {
    if (!(acceleration > 0.0f) || !std::isfinite(acceleration))
        throw std::invalid_argument("NavAgent::SetAcceleration on '" + gameObject().Name() +
                                    "': acceleration must be > 0, got " + std::to_string(acceleration));
    if (acceleration_ == acceleration) return;
    acceleration_ = acceleration;
    if (system_) system_->ApplyParams(*this);
}

void NavAgent::SetRadius(float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius))
        throw std::invalid_argument("NavAgent::SetRadius on '" + gameObject().Name() + "': radius must be > 0, got " +
                                    std::to_string(radius));
    if (radius_ == radius) return;
    radius_ = radius;
    if (system_) system_->ApplyParams(*this);
}

void NavAgent::SetIsStopped(bool stopped) {
    if (isStopped_ == stopped) return;
    isStopped_ = stopped;
    // Resuming starts from wherever the object was put meanwhile.
    if (!stopped) forceSync_ = true;
    // The system reads isStopped_: stopping clears the crowd's target, resuming requests
    // destination_ again.
    if (system_) system_->ApplyDestination(*this);
}

void NavAgent::SetUpdatePosition(bool update) {
    if (updatePosition_ == update) return;
    updatePosition_ = update;
    // The agent may have walked away from the object meanwhile; the object's place wins at the
    // next AfterUpdate.
    if (update) forceSync_ = true;
}

glm::vec2 NavAgent::desiredVelocity() const {
    if (crowdIndex_ < 0 || !system_ || isStopped_) return {0.0f, 0.0f};
    return Flat(system_->Crowd()->getAgent(crowdIndex_)->dvel);
}

glm::vec2 NavAgent::velocity() const {
    if (crowdIndex_ < 0 || !system_ || isStopped_) return {0.0f, 0.0f};
    return Flat(system_->Crowd()->getAgent(crowdIndex_)->vel);
}

// Adds up the legs through the known corners: from (0, 0) over (3, 0) to (3, 4) gives 3 + 4 = 7.
// If that last corner is not the path's end and the goal is (3, 10), the remaining 6 makes 13.
float NavAgent::remainingDistance() const {
    if (!destination_) return 0.0f;
    glm::vec2 from = position();
    glm::vec2 goal = destination();
    if (crowdIndex_ < 0 || !system_) return glm::length(goal - from);
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(crowdIndex_);
    // Without a finished path or any corners, the straight line is the best estimate.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return glm::length(goal - from);
    float d = 0.0f;
    glm::vec2 at = from;
    for (int i = 0; i < ag->ncorners; ++i) {
        glm::vec2 c = Flat(&ag->cornerVerts[i * 3]);
        d += glm::length(c - at);
        at = c;
    }
    // Corners show only the next few turns; the rest is at least the straight line.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(goal - at);
    return d;
}

glm::vec2 NavAgent::position() const {
    if (crowdIndex_ >= 0 && system_) return Flat(system_->Crowd()->getAgent(crowdIndex_)->npos);
    return glm::vec2(transform().Position());
}

bool NavAgent::Warp(glm::vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        throw std::invalid_argument("NavAgent::Warp on '" + gameObject().Name() + "': not a finite point");
    return system_ && system_->PlaceAgent(*this, position);
}

void NavAgent::OnEnable() {
    NavSystem* s = NavSystem::Find(gameObject().GetWorld());
    if (!s) {
        Log::Error("NavAgent on '" + gameObject().Name() +
                   "': no NavSystem in this world (call NavSystem::Install); the agent is inert");
        return;
    }
    s->AddAgent(*this);
}

void NavAgent::OnDisable() {
    // system_ is null if OnEnable found no system, or if the system was destroyed first and
    // detached its agents.
    if (system_) system_->RemoveAgent(*this);
}

}  // namespace marimo
