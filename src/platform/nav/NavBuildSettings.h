#pragma once
// How finely the nav mesh is built and how the crowd on it is tuned. World units.

namespace marimo {

struct NavBuildSettings {
    float cellSize = 0.1f;      // grid resolution of the walkable area
    float agentRadius = 0.3f;   // clearance kept from footprints and the area's edge
    int maxAgents = 256;        // agents the crowd can hold at once
    // The largest radius of the agents that walk here (a larger agent still works).
    float maxAgentRadius = 0.3f;
    // How far an agent looks for neighbours to steer around, in its own radii (> 0).
    float collisionQueryRadii = 6.0f;
    // Cell of the grid the crowd finds neighbours in, metres; 0: the largest agent's look-around
    // (maxAgentRadius x collisionQueryRadii), so a look-up reads at most 3 x 3 cells.
    float neighbourCellSize = 0.0f;
    // Velocity sampling of the local avoidance, 0 (cheapest) to 3.
    int avoidanceQuality = 0;
    // A destination set again where it already is asks for no new path (the crowd keeps the one it
    // has); off, every call plans afresh.
    bool keepUnmovedDestinations = true;
};

}  // namespace marimo
