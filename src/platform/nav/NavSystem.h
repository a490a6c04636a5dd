#pragma once
// The world's navigation: a nav mesh over the ground (Recast) and the crowd of agents walking it
// (DetourCrowd). A scene builds the mesh when it loads, from its walkable rectangle and the
// footprints of blocking objects; a scene load drops it (agents then wait for the next Build).
// Agents move their objects once per frame, in AfterUpdate, after the Update hooks.
//
// Install it once per world before any agent is enabled (Install is idempotent); an agent
// enabled in a world without one logs an error and stays inert.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Subsystem.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavFootprint.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace marimo {

class World;
class NavAgent;

class NavSystem : public Subsystem {
public:
    NavSystem();
    ~NavSystem() override;

    static NavSystem& Install(World& world);
    static NavSystem* Find(const World& world);

    // Builds (or rebuilds) the mesh over the rectangle `center` ± `size` / 2 minus the
    // footprints, and puts every enabled agent on it. A non-positive size or bad settings throw
    // std::invalid_argument; a rectangle with nothing walkable left throws std::runtime_error.
    void Build(glm::vec2 center, glm::vec2 size, const std::vector<NavFootprint>& blocking,
               const NavBuildSettings& settings = {});
    bool HasMesh() const;
    void Clear();

    // The nearest point on the mesh to `point`, or none without a mesh.
    std::optional<glm::vec2> NearestPoint(glm::vec2 point) const;
    // Length of the shortest walk between two points (each first moved to the mesh), or none.
    std::optional<float> PathLength(glm::vec2 from, glm::vec2 to) const;

    // Moves the agents, then their objects.
    void AfterUpdate(float dt) override;
    void BeforeSceneLoad() override;

    int AgentCount() const;
    dtCrowd* Crowd();
    const dtNavMeshQuery* Query() const;

private:
    friend class NavAgent;
    struct Impl;

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    // Crowd-side updates after a change on the agent.
    void ApplyParams(NavAgent& agent);
    // `unmoved`: the agent was given the destination it already had.
    void ApplyDestination(NavAgent& agent, bool unmoved = false);
    bool PlaceAgent(NavAgent& agent, glm::vec2 position);

    std::unique_ptr<Impl> impl_;
};

}  // namespace marimo
