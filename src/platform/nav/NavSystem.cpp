/*
 * Turns a flat area with blocking footprints into a Recast polygon mesh, then walks a DetourCrowd
 * over it and copies the result into game objects. Registered agents outlive a mesh: dropping it
 * takes them out of the crowd but keeps them in the list, and the next build puts them back and
 * plans their destinations afresh. Each frame runs in a fixed order: code moves of objects go into
 * the crowd, the crowd steps, and its positions go out to the objects. The position last exchanged
 * with an object is what tells a code move from the system's own write. Placing, sending and
 * moving agents share one nearest-point search and one query filter.
 */
#include "platform/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"

namespace marimo {

namespace {

// The ground plane (x, y) is Recast's (x, z); Recast's y is height.
constexpr float kGroundHalfHeight = 1.0f;
// Metres, as is kCellHeight; Build turns both into cells for Recast but hands Detour the metres.
constexpr float kAgentHeight = 2.0f;
constexpr float kCellHeight = 0.1f;
// Detour's own limit per polygon; dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;
// Search nodes of our own query; a path search that runs out of them ends with a partial path.
constexpr int kQueryNodes = 4096;
// A square area at the limit is 4096 x 4096 cells, about 409 m a side with 0.1 m cells.
constexpr long kMaxCells = 16L * 1024 * 1024;
constexpr unsigned short kWalkFlag = 1;
// Metres. An object must differ from the last exchanged position by more than this to count as
// moved by code.
constexpr float kMoveEpsilon = 1e-4f;
// A code move the agent cannot follow along the mesh is taken as a teleport.
constexpr float kTeleportSlack = 0.05f;

// Height is 0 because Build lays the ground there, halfway between its lower and upper bounds.
void ToRecast(glm::vec2 p, float out[3]) {
    out[0] = p.x;
    out[1] = 0.0f;
    out[2] = p.y;
}
glm::vec2 FromRecast(const float p[3]) { return {p[0], p[2]}; }

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// DetourCrowd makes its neighbour grid cells three times the radius it is given.
float CrowdGridRadius(const NavBuildSettings& s) {
    // With the default settings the cell is 0.3 x 6 = 1.8 m, so 0.6 is returned and DetourCrowd
    // multiplies it back to 1.8.
    float cell = s.neighbourCellSize > 0.0f ? s.neighbourCellSize : s.maxAgentRadius * s.collisionQueryRadii;
    return cell / 3.0f;
}

// Owns Recast's intermediate results while Build runs. The destructor frees whatever was allocated
// so far, so each throw on the way out releases it too; members not reached yet are null, which
// Recast's free functions accept.
struct RecastBuild {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

// The Detour objects and the agent list. Mesh, query and crowd exist together or not at all,
// except in the middle of Build; `agents` holds borrowed pointers and survives a change of mesh.
struct NavSystem::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // ours, for placing and code moves
    dtCrowd* crowd = nullptr;
    std::vector<NavAgent*> agents;  // enabled agents, in the order they came
    std::vector<glm::vec2> before;  // AfterUpdate's positions before the step, kept for its capacity
    glm::vec2 areaHalfSize{0.0f};
    NavBuildSettings settings;  // of the current mesh

    ~Impl() { Free(); }

    // Frees the users before what they use: crowd and query both refer to the mesh. The pointers
    // are nulled so that a second call, or a check for a mesh, finds nothing. It leaves the
    // agents' crowd indices alone, so they must have left the crowd first (see Clear).
    void Free() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }

    // The crowd's filter 0, shared with our own query so that both agree on what is walkable.
    // Needs a crowd; Nearest checks the query first, which stands for both.
    const dtQueryFilter* Filter() const { return crowd->getFilter(0); }

    // Nearest point on the mesh: first close by, then anywhere on the area.
    bool Nearest(glm::vec2 p, dtPolyRef& ref, float out[3]) const {
        if (!query) return false;
        float center[3];
        ToRecast(p, center);
        // Half sizes of the search box: 2 m to each side. The small box answers the usual case
        // without visiting many polygons; `ref` stays 0 when nothing lies in it.
        const float nearExt[3] = {2.0f, kGroundHalfHeight * 2, 2.0f};
        ref = 0;
        query->findNearestPoly(center, nearExt, Filter(), &ref, out);
        if (ref) return true;
        // Far off the area: clamp into it first, then look around the whole of it.
        const float farExt[3] = {areaHalfSize.x * 2 + 2, kGroundHalfHeight * 2, areaHalfSize.y * 2 + 2};
        query->findNearestPoly(center, farExt, Filter(), &ref, out);
        return ref != 0;
    }

    // Builds the full set of crowd parameters from the agent's fields and the current mesh's
    // settings, so `settings` must be up to date before an agent enters.
    dtCrowdAgentParams ParamsOf(const NavAgent& a) const {
        dtCrowdAgentParams ap{};
        ap.radius = a.radius_;
        ap.height = kAgentHeight;
        ap.maxAcceleration = a.acceleration_;
        ap.maxSpeed = a.speed_;
        // Ranges scale with the agent: a radius of 0.3 m and 6 radii give 1.8 m of look-around,
        // and the path is optimised over 0.3 x 30 = 9 m.
        ap.collisionQueryRange = a.radius_ * settings.collisionQueryRadii;
        ap.pathOptimizationRange = a.radius_ * 30.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        ap.obstacleAvoidanceType = static_cast<unsigned char>(settings.avoidanceQuality);
        ap.separationWeight = 2.0f;
        ap.queryFilterType = 0;
        ap.userData = nullptr;
        return ap;
    }

    // Adds the agent to the crowd at the mesh point nearest to `at`; does nothing without a crowd
    // or when it is already in. On failure the index stays -1 and the agent remains listed, so a
    // later build tries again. The crowd knows no destination yet: callers follow with
    // SendToDestination.
    void Enter(NavAgent& a, glm::vec2 at) {
        if (!crowd || a.crowdIndex_ >= 0) return;
        dtPolyRef ref;
        float pos[3];
        if (!Nearest(at, ref, pos)) {
            Log::Error("NavAgent on '" + a.gameObject().Name() + "': no nav mesh near its position");
            return;
        }
        dtCrowdAgentParams ap = ParamsOf(a);
        int idx = crowd->addAgent(pos, &ap);
        if (idx < 0) {
            Log::Error("NavAgent on '" + a.gameObject().Name() + "': the crowd is full (raise maxAgents)");
            return;
        }
        a.crowdIndex_ = idx;
        // The mesh point, not `at`: an object standing off the mesh then differs from it, and the
        // next AfterUpdate treats that as a code move.
        a.writtenPosition_ = FromRecast(pos);
        a.forceSync_ = false;
    }

    void Leave(NavAgent& a) {
        if (crowd && a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
    }

    // `unmoved`: the same destination was set again.
    void SendToDestination(NavAgent& a, bool unmoved = false) {
        if (!crowd || a.crowdIndex_ < 0) return;
        // Only the crowd's target is dropped; destination_ stays, so the same call after the
        // switch is turned back plans the walk again.
        if (!a.destination_ || a.isStopped_) {
            crowd->resetMoveTarget(a.crowdIndex_);
            return;
        }
        if (unmoved && settings.keepUnmovedDestinations && a.destinationResolved_) {
            // Planning again would find the same path; the crowd already walks or plans it.
            unsigned char state = crowd->getAgent(a.crowdIndex_)->targetState;
            // After a stop the target state is NONE, so even an unmoved destination must be
            // requested again here, or the agent would never resume.
            if (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED) return;
        }
        dtPolyRef ref;
        float pos[3];
        if (!Nearest(*a.destination_, ref, pos)) {
            crowd->resetMoveTarget(a.crowdIndex_);
            return;
        }
        a.resolvedDestination_ = FromRecast(pos);
        a.destinationResolved_ = true;
        crowd->requestMoveTarget(a.crowdIndex_, ref, pos);
    }

    // Avoidance keeps an agent a radius away from the mesh's edge (with the coarse sampling of
    // quality 0, up to about two), so a destination on the edge (one that was off the mesh, or next
    // to a footprint) would never be reached and the desired velocity would never settle. In the
    // last stretch with no other agent close, follow the path's own slow-down instead.
    void FinishApproach(dtCrowdAgent& ag, glm::vec2 before, float dt) {
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0) return;
        // The corner list covers only the next few corners; without the END flag its last one is a
        // turn, not the destination.
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return;
        glm::vec2 target = FromRecast(&ag.cornerVerts[(ag.ncorners - 1) * 3]);
        // One corner left means a straight run to the target. With a radius of 0.3 m the last
        // stretch begins at 2 x 0.3 + 0.1 = 0.7 m.
        if (ag.ncorners > 1 || glm::length(target - before) > 2.0f * ag.params.radius + 0.1f) return;
        glm::vec2 want = FromRecast(ag.dvel) * dt;
        glm::vec2 moved = FromRecast(ag.npos) - before;
        float wanted = glm::length(want);
        // Compares the progress along the wanted direction with half the wanted step. Wanting 0.02
        // m this frame, an agent that got 0.01 m or more that way is left to the crowd. The zero
        // test also guards the division.
        if (wanted <= 0.0f || glm::dot(moved, want) / wanted >= 0.5f * wanted) return;  // making headway
        for (int n = 0; n < ag.nneis; ++n) {
            const dtCrowdAgent* other = crowd->getAgent(ag.neis[n].idx);
            // Free space between the two rims. Below 0.1 m the avoidance is needed, and overriding
            // it would push this agent into the other.
            float gap = glm::length(FromRecast(other->npos) - before) - other->params.radius - ag.params.radius;
            if (gap < 0.1f) return;
        }
        float p[3];
        ToRecast(before + want, p);
        // Moving through the corridor keeps the agent on the mesh and its path in step with its
        // position; writing npos alone would leave the two apart.
        if (!ag.corridor.movePosition(p, query, Filter())) return;
        dtVcopy(ag.npos, ag.corridor.getPos());
        // The velocity has to match the step just made, since the crowd's next step accelerates
        // from it.
        dtVcopy(ag.vel, ag.dvel);
    }

    // Takes the agent to `p` along the mesh; a move it cannot follow becomes a teleport.
    void MoveTo(NavAgent& a, glm::vec2 p) {
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        float target[3];
        ToRecast(p, target);
        bool followed = ag->corridor.getPathCount() > 0 && ag->corridor.movePosition(target, query, Filter());
        if (followed) {
            dtVcopy(ag->npos, ag->corridor.getPos());
            glm::vec2 got = FromRecast(ag->npos);
            // Sliding along the mesh stops at a footprint. If an object is pushed 1 m across one
            // and the corridor ends 0.3 m short, that exceeds 0.05 m and the agent is put in again
            // on the far side.
            if (glm::length(got - p) <= kTeleportSlack) {
                a.writtenPosition_ = p;
                return;
            }
        }
        Leave(a);
        Enter(a, p);
        SendToDestination(a);
        // Overrides the mesh point Enter stored. With the object's own position remembered, an
        // object off the mesh is not taken for a new code move next frame.
        a.writtenPosition_ = p;
    }
};

NavSystem::NavSystem() : impl_(std::make_unique<Impl>()) {}

// The agents are not owned and may live on, so none may keep a pointer to this system or an index
// into its crowd, which goes with impl_.
NavSystem::~NavSystem() {
    for (NavAgent* a : impl_->agents) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

NavSystem& NavSystem::Install(World& world) {
    if (auto* s = world.GetSubsystem<NavSystem>()) return *s;
    return world.AddSubsystem<NavSystem>();
}

NavSystem* NavSystem::Find(const World& world) { return world.GetSubsystem<NavSystem>(); }

// Replaces the whole mesh; there is no partial update. Bad arguments throw before Clear, so the
// old mesh stays in use. A failure after Clear leaves no mesh, with the agents listed and waiting
// for the next successful build.
void NavSystem::Build(glm::vec2 center, glm::vec2 size, const std::vector<NavFootprint>& blocking,
                      const NavBuildSettings& settings) {
    const char* where = "NavSystem::Build";
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused as well.
    if (!Finite(center) || !Finite(size) || !(size.x > 0.0f) || !(size.y > 0.0f))
        throw std::invalid_argument(std::string(where) + ": the area needs a finite centre and a positive size");
    if (!(settings.cellSize > 0.0f) || !(settings.agentRadius >= 0.0f) || settings.maxAgents <= 0 ||
        !(settings.maxAgentRadius > 0.0f) || !(settings.collisionQueryRadii > 0.0f) ||
        !std::isfinite(settings.collisionQueryRadii) || settings.avoidanceQuality < 0 || settings.avoidanceQuality > 3 ||
        !(settings.neighbourCellSize >= 0.0f) || !std::isfinite(settings.neighbourCellSize))
        throw std::invalid_argument(std::string(where) +
                                    ": settings need cellSize > 0, agentRadius >= 0, maxAgents > 0, maxAgentRadius > 0, "
                                    "collisionQueryRadii > 0, avoidanceQuality 0..3, neighbourCellSize >= 0");
    for (size_t i = 0; i < blocking.size(); ++i) {
        const NavFootprint& f = blocking[i];
        bool ok = Finite(f.center) && (f.kind == NavFootprint::Kind::Box
                                           ? Finite(f.size) && f.size.x > 0 && f.size.y > 0 && std::isfinite(f.angleDegrees)
                                           : std::isfinite(f.radius) && f.radius > 0);
        if (!ok)
            throw std::invalid_argument(std::string(where) + ": footprint " + std::to_string(i) +
                                        " needs a finite centre and a positive size or radius");
    }
    const float cs = settings.cellSize;
    float bmin[3] = {center.x - size.x * 0.5f, -kGroundHalfHeight, center.y - size.y * 0.5f};
    float bmax[3] = {center.x + size.x * 0.5f, kGroundHalfHeight, center.y + size.y * 0.5f};
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    // Recast keeps cell coordinates in 16 bits, hence the limit per side beside the one on the
    // total. An area of 10 x 20 m at 0.1 m makes 100 x 200 = 20,000 cells.
    if (static_cast<long>(w) * h > kMaxCells || w >= 65535 || h >= 65535)
        throw std::invalid_argument(std::string(where) + ": a grid of " + std::to_string(w) + " x " + std::to_string(h) +
                                    " cells is too large; raise cellSize");

    // Old mesh out, agents waiting.
    Clear();

    rcContext ctx(false);
    RecastBuild b;
    const int walkableHeight = static_cast<int>(std::ceil(kAgentHeight / kCellHeight));
    const int walkableClimb = static_cast<int>(std::floor(0.5f / kCellHeight));
    // Rounded up so the clearance is never less than asked: 0.25 m with 0.1 m cells becomes 3
    // cells.
    const int walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));

    b.hf = rcAllocHeightfield();
    if (!b.hf || !rcCreateHeightfield(&ctx, *b.hf, w, h, bmin, bmax, cs, kCellHeight))
        throw std::runtime_error(std::string(where) + ": out of memory for the height field");
    // The area as one flat rectangle at height 0, split into two triangles along the diagonal g[0]
    // to g[2]. They are marked walkable outright, so no slope test is needed.
    float g[4][3] = {{bmin[0], 0, bmin[2]}, {bmax[0], 0, bmin[2]}, {bmax[0], 0, bmax[2]}, {bmin[0], 0, bmax[2]}};
    rcRasterizeTriangle(&ctx, g[0], g[2], g[1], RC_WALKABLE_AREA, *b.hf);
    rcRasterizeTriangle(&ctx, g[0], g[3], g[2], RC_WALKABLE_AREA, *b.hf);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *b.hf, *b.chf))
        throw std::runtime_error(std::string(where) + ": could not build the compact height field");
    // Footprints must be cut out before the erosion below: it shrinks the walkable area from every
    // unwalkable cell, which is what gives the footprints their clearance.
    for (const NavFootprint& f : blocking) {
        if (f.kind == NavFootprint::Kind::Circle) {
            float pos[3] = {f.center.x, -kGroundHalfHeight, f.center.y};
            rcMarkCylinderArea(&ctx, pos, f.radius, kGroundHalfHeight * 2, RC_NULL_AREA, *b.chf);
        } else {
            float a = glm::radians(f.angleDegrees);
            float c = std::cos(a), s = std::sin(a);
            // Half axes of the turned box. For a size of 2 x 1 at 90 degrees hx is (0, 1) and hy
            // is (-0.5, 0). The corners then go round the outline in order, as the convex polygon
            // test requires.
            glm::vec2 hx = glm::vec2(c, s) * (f.size.x * 0.5f);
            glm::vec2 hy = glm::vec2(-s, c) * (f.size.y * 0.5f);
            glm::vec2 corners[4] = {f.center - hx - hy, f.center + hx - hy, f.center + hx + hy, f.center - hx + hy};
            float verts[12];
            for (int i = 0; i < 4; ++i) {
                verts[i * 3 + 0] = corners[i].x;
                verts[i * 3 + 1] = 0.0f;
                verts[i * 3 + 2] = corners[i].y;
            }
            rcMarkConvexPolyArea(&ctx, verts, 4, -kGroundHalfHeight, kGroundHalfHeight, RC_NULL_AREA, *b.chf);
        }
    }
    // Keeps the agents' clearance from footprints and from the area's edge.
    if (walkableRadius > 0) rcErodeWalkableArea(&ctx, walkableRadius, *b.chf);
    // Region limits are in cells: an isolated walkable patch under 64 cells is dropped, and
    // regions under 400 are merged into neighbours where possible. With 0.1 m cells that is 0.64
    // and 4 square metres, so a coarser grid loses larger patches.
    if (!rcBuildDistanceField(&ctx, *b.chf) || !rcBuildRegions(&ctx, *b.chf, 0, 8 * 8, 20 * 20))
        throw std::runtime_error(std::string(where) + ": could not build the walkable regions");
    b.cset = rcAllocContourSet();
    // Outlines may stray 1.3 cells from the true edge. Long edges are split at 12 m, converted to
    // cells: 24 with cells of 0.5 m.
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, 1.3f, static_cast<int>(12.0f / cs), *b.cset))
        throw std::runtime_error(std::string(where) + ": could not trace the walkable outlines");
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, kMaxVertsPerPoly, *b.pmesh))
        throw std::runtime_error(std::string(where) + ": could not build the polygons");
    // Happens when the footprints and the erosion use up the whole area; Detour cannot make a mesh
    // of zero polygons.
    if (b.pmesh->npolys == 0)
        throw std::runtime_error(std::string(where) + ": nothing walkable is left of the area");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cs * 6.0f, kCellHeight, *b.dmesh))
        throw std::runtime_error(std::string(where) + ": could not build the detail mesh");
    // Recast leaves the flags at zero, and the query filter accepts only polygons carrying
    // kWalkFlag, so without this no search would find anything.
    for (int i = 0; i < b.pmesh->npolys; ++i)
        b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // Borrows the arrays of `b`; dtCreateNavMeshData copies them into one block, so `b` can be
    // freed when Build returns.
    dtNavMeshCreateParams p{};
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    p.walkableHeight = kAgentHeight;
    p.walkableRadius = settings.agentRadius;
    p.walkableClimb = 0.5f;
    dtVcopy(p.bmin, b.pmesh->bmin);
    dtVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cs;
    p.ch = kCellHeight;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize))
        throw std::runtime_error(std::string(where) + ": could not pack the nav mesh (too many vertices?)");

    Impl& m = *impl_;
    m.mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes a loaded mesh the owner of `data`: it is released with the mesh, and
    // nothing else may free it.
    if (!m.mesh || dtStatusFailed(m.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!m.mesh) dtFree(data);
        m.Free();
        throw std::runtime_error(std::string(where) + ": could not load the nav mesh");
    }
    m.query = dtAllocNavMeshQuery();
    m.crowd = dtAllocCrowd();
    // The crowd's capacity is fixed here; an agent beyond maxAgents is refused by Enter until
    // another build.
    if (!m.query || dtStatusFailed(m.query->init(m.mesh, kQueryNodes)) || !m.crowd ||
        !m.crowd->init(settings.maxAgents, CrowdGridRadius(settings), m.mesh)) {
        m.Free();
        throw std::runtime_error(std::string(where) + ": could not set up the crowd");
    }
    dtQueryFilter* filter = m.crowd->getEditableFilter(0);
    filter->setIncludeFlags(kWalkFlag);
    filter->setExcludeFlags(0);
    // Avoidance qualities 0..3, cheapest first (the agents use settings.avoidanceQuality).
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    // Starts from Detour's defaults and changes only the sampling. One pass tries divisions x
    // rings velocities plus the centre one: 5 x 2 + 1 = 11 at quality 0 with one pass, 7 x 3 + 1 =
    // 22 at quality 3 with three.
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams op = *m.crowd->getObstacleAvoidanceParams(i);
        op.velBias = 0.5f;
        op.adaptiveDivs = divs[i];
        op.adaptiveRings = rings[i];
        op.adaptiveDepth = depth[i];
        m.crowd->setObstacleAvoidanceParams(i, &op);
    }
    // Both must be set before the agents enter: Nearest reads the area and ParamsOf the settings.
    m.areaHalfSize = size * 0.5f;
    m.settings = settings;

    // Agents come back where their objects stand now, and their destinations are resolved on the
    // new mesh, as the old polygon references mean nothing there.
    for (NavAgent* a : m.agents) {
        m.Enter(*a, glm::vec2(a->transform().Position()));
        m.SendToDestination(*a);
    }
}

bool NavSystem::HasMesh() const { return impl_->mesh != nullptr; }

// Agents leave while the crowd still exists, since their indices belong to it, but stay in the
// list for the next Build.
void NavSystem::Clear() {
    Impl& m = *impl_;
    for (NavAgent* a : m.agents) m.Leave(*a);
    m.Free();
}

std::optional<glm::vec2> NavSystem::NearestPoint(glm::vec2 point) const {
    dtPolyRef ref;
    float pos[3];
    if (!impl_->Nearest(point, ref, pos)) return std::nullopt;
    return FromRecast(pos);
}

// Finds the polygons to cross, pulls the route straight through them and adds up the legs. Both
// searches are capped at 256 entries. When `to` cannot be reached, Detour gives a partial path
// toward it, and the length is that of the partial path.
std::optional<float> NavSystem::PathLength(glm::vec2 from, glm::vec2 to) const {
    const Impl& m = *impl_;
    dtPolyRef a, b;
    float pa[3], pb[3];
    if (!m.Nearest(from, a, pa) || !m.Nearest(to, b, pb)) return std::nullopt;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int count = 0;
    if (dtStatusFailed(m.query->findPath(a, b, pa, pb, m.Filter(), path, &count, kMax)) || count == 0)
        return std::nullopt;
    float straight[kMax * 3];
    int n = 0;
    // Detour takes null for the corner flags and polygon references, which are not needed here.
    if (dtStatusFailed(m.query->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &n, kMax)))
        return std::nullopt;
    float length = 0.0f;
    // Measured on the ground plane, height ignored: legs of 3 m and 4 m give 7.
    for (int i = 1; i < n; ++i) length += dtVdist2D(&straight[(i - 1) * 3], &straight[i * 3]);
    return length;
}

void NavSystem::AfterUpdate(float dt) {
    Impl& m = *impl_;
    // A zero step, as in a paused game, changes nothing; code moves made meanwhile are picked up
    // at the next real step. The negated test also stops NaN.
    if (!m.crowd || !(dt > 0.0f)) return;
    // Objects moved by code since the last frame take their agents along.
    for (NavAgent* a : m.agents) {
        // An agent that does not drive its object does not read it either, so the two may drift
        // apart.
        if (a->crowdIndex_ < 0 || !a->updatePosition_) continue;
        glm::vec2 p = glm::vec2(a->transform().Position());
        if (a->forceSync_ || glm::length(p - a->writtenPosition_) > kMoveEpsilon) {
            a->forceSync_ = false;
            m.MoveTo(*a, p);
        }
    }
    std::vector<glm::vec2>& before = m.before;
    before.clear();
    for (NavAgent* a : m.agents) {
        if (a->crowdIndex_ >= 0) {
            // The crowd only eases its velocity toward a lower maximum: cap it, so a stun or a
            // time stop (speed 0) holds the agent from this frame on instead of letting it coast.
            dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
            float v = dtVlen(ag->vel);
            // At 3.5 m/s with a new maximum of 1.75 the factor is 0.5; with a maximum of 0 the
            // velocity becomes zero.
            if (v > ag->params.maxSpeed) dtVscale(ag->vel, ag->vel, v > 0.0f ? ag->params.maxSpeed / v : 0.0f);
        }
        // Agents outside the crowd get a placeholder, so that before[i] always belongs to
        // m.agents[i] in the loop after the step.
        before.push_back(a->crowdIndex_ >= 0 ? FromRecast(m.crowd->getAgent(a->crowdIndex_)->npos) : glm::vec2(0));
    }
    m.crowd->update(dt, nullptr);
    for (size_t i = 0; i < m.agents.size(); ++i) {
        NavAgent* a = m.agents[i];
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
        if (!a->isStopped_) m.FinishApproach(*ag, before[i], dt);
        if (a->isStopped_) {
            // Held still: whatever the crowd did, the agent stays with its object.
            if (a->updatePosition_) m.MoveTo(*a, glm::vec2(a->transform().Position()));
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            continue;
        }
        if (!a->updatePosition_) continue;
        glm::vec2 p = FromRecast(ag->npos);
        Transform& t = a->transform();
        t.SetPosition({p.x, p.y, t.Position().z});
        // Remembering our own write keeps the next frame from taking it for a code move.
        a->writtenPosition_ = p;
    }
}

// The mesh describes the old scene's ground; agents wait outside the crowd until Build is called
// again.
void NavSystem::BeforeSceneLoad() { Clear(); }

// Counts registered agents, including those waiting without a place in the crowd.
int NavSystem::AgentCount() const { return static_cast<int>(impl_->agents.size()); }
// Null without a mesh, as is Query(). Neither pointer may be kept across Build, Clear or a scene
// load, which free the objects.
dtCrowd* NavSystem::Crowd() { return impl_->crowd; }
const dtNavMeshQuery* NavSystem::Query() const { return impl_->query; }

// Adding an agent twice has no effect. The pointer is not owned, so the agent must be removed
// before it is destroyed. Without a mesh it is only listed, and Build lets it in later.
void NavSystem::AddAgent(NavAgent& a) {
    Impl& m = *impl_;
    if (std::find(m.agents.begin(), m.agents.end(), &a) != m.agents.end()) return;
    m.agents.push_back(&a);
    a.system_ = this;
    m.Enter(a, glm::vec2(a.transform().Position()));
    m.SendToDestination(a);
}

// Leaves the crowd first, while the index is valid. Erasing keeps the order of the others, which
// is the order they are processed in each frame.
void NavSystem::RemoveAgent(NavAgent& a) {
    Impl& m = *impl_;
    m.Leave(a);
    m.agents.erase(std::remove(m.agents.begin(), m.agents.end(), &a), m.agents.end());
    a.system_ = nullptr;
}

// Nothing to do for an agent outside the crowd: Enter reads its fields afresh when it gets in.
void NavSystem::ApplyParams(NavAgent& a) {
    Impl& m = *impl_;
    if (!m.crowd || a.crowdIndex_ < 0) return;
    dtCrowdAgentParams ap = m.ParamsOf(a);
    m.crowd->updateAgentParameters(a.crowdIndex_, &ap);
}

void NavSystem::ApplyDestination(NavAgent& a, bool unmoved) { impl_->SendToDestination(a, unmoved); }

// Works out the mesh point before changing anything, so a false return leaves agent and object as
// they were. Leaving and entering again discards the old velocity and path; the destination is
// then planned from the new place.
bool NavSystem::PlaceAgent(NavAgent& a, glm::vec2 position) {
    Impl& m = *impl_;
    if (!m.crowd) return false;
    dtPolyRef ref;
    float pos[3];
    if (!m.Nearest(position, ref, pos)) return false;
    glm::vec2 p = FromRecast(pos);
    m.Leave(a);
    m.Enter(a, p);
    m.SendToDestination(a);
    Transform& t = a.transform();
    t.SetPosition({p.x, p.y, t.Position().z});
    // The object now stands where the agent does, so the next AfterUpdate sees no code move.
    a.writtenPosition_ = p;
    return true;
}

}  // namespace marimo
