#pragma once
// How finely the nav mesh is built. World units.

namespace marimo {

struct NavBuildSettings {
    float cellSize = 0.1f;      // grid resolution of the walkable area
    float agentRadius = 0.3f;   // clearance kept from footprints and the area's edge
    int maxAgents = 256;        // agents the crowd can hold at once
    float maxAgentRadius = 1.0f;  // largest agent radius the crowd plans for
};

}  // namespace marimo
