#include "platform/fpskit/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/core/random.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/nav_surface.h"

namespace fpskit {

using engine::Vec3;

namespace {

constexpr int max_query_nodes = 4096;
constexpr int max_path_polys = 512;
constexpr float crowd_max_agent_radius = 1.0f;
constexpr int slot_bits = 7;  // 128 agents
static_assert((1 << slot_bits) == Navigation::max_agents);
constexpr uint32_t generation_mask = (1u << 24) - 1;
constexpr float max_crowd_step = 0.05f;  // longer frames advance in steps of this
constexpr unsigned char avoidance_quality = 1;  // the crowd's parameter set in use
constexpr int max_corridor_polys = 255;  // the crowd's corridors hold fewer than 256
// Stuck detection: an agent with a target that has not come `progress_step`
// nearer to it (or moved that far) for `stall_seconds` plans its path again and
// when another agent stands close by, gives way for `slip_seconds`: a thin radius
// and no separation, so two agents face to face in a corridor slip past each
// other instead of pushing forever.
constexpr float progress_step = 0.5f;
constexpr float stall_seconds = 2.0f;
constexpr float slip_seconds = 1.5f;
constexpr float slip_radius = 0.1f;
constexpr float blocked_distance = 3.0f;  // an agent this near may be what holds one up
constexpr float settled_distance = 0.6f;  // this near its target an agent is not stalling
// A target this far from the last one (or on another floor) starts a new walk
// for the stuck detection; nearer moves of a target keep counting the old one.
constexpr float replan_distance = 3.0f;
constexpr uint8_t full_update_flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                      DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                                      DT_CROWD_OPTIMIZE_TOPO;

// Detour reads a point as float[3], so this relies on x, y and z lying one after another in Vec3.
const float* ptr(const Vec3& v) { return &v.x; }
Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

// Detour's random callback takes no context: the generator of the query running now.
thread_local engine::Random* query_random = nullptr;
float detour_random() {
    // Detour needs a number below 1; the cap is the largest float under it.
    return std::min(query_random->value(), 0.99999994f);
}

// A slot's next generation: its old ids go stale (0 is never used).
void advance(uint32_t& generation) {
    // After 16777215 the mask gives 0, which becomes 1. Ids 0 to 127 are therefore never issued,
    // and a zero-initialised id is stale.
    generation = (generation + 1) & generation_mask;
    if (generation == 0) generation = 1;
}

float horizontal_distance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

struct Navigation::Impl {
    struct Surface {
        const NavSurface* surface;  // identity only: never read
        std::shared_ptr<const NavMesh> mesh;
        std::string name;
    };
    std::vector<Surface> surfaces;  // in activation order; the last is active
    std::shared_ptr<const NavMesh> mesh;
    std::string name;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    dtQueryFilter main_ground;  // random goals: not on islands
    std::array<uint32_t, max_agents> generation{};
    std::array<bool, max_agents> has_target{};
    std::array<Vec3, max_agents> target{};
    // Stuck detection per slot (see progress_step).
    struct Progress {
        Vec3 anchor{};
        float best = 0;     // nearest horizontal distance to the target so far
        float stalled = 0;  // seconds without progress
        float slip = 0;     // seconds left giving way
        float radius = 0;   // the agent's own radius
        bool short_leg = false;  // the corridor ends before the target (path too long)
        int stalls = 0;          // times stuck since the agent was added
    };
    std::array<Progress, max_agents> progress{};
    // Query scratch (queries are const to callers, the buffers are not).
    std::array<dtPolyRef, max_path_polys> polys{};
    std::array<float, max_path_corners * 3> straight{};
    std::vector<Vec3> corners;

    Impl() {
        main_ground.setExcludeFlags(nav_island_flag);
        generation.fill(1);
        corners.reserve(max_path_corners);
    }
    ~Impl() { release(); }

    void release() {
        // Both objects point into the mesh, so they must go before `mesh` is replaced. The
        // pointers are nulled because ready(), nearest() and the agent calls test them; freeing
        // null does nothing, so calling this twice is fine.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        crowd = nullptr;
        query = nullptr;
    }

    // Snaps p to the closest polygon in a box reaching `extents` each way: {2, 4, 2} spans 4
    // across and 8 in height. Detour reports success with ref 0 when the box holds no polygon,
    // hence the second test. `out` is written only on success.
    bool nearest(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& out) const {
        ref = 0;
        if (!query) return false;
        float nearest_pt[3];
        if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(extents), &filter, &ref, nearest_pt)) ||
            !ref)
            return false;
        out = vec(nearest_pt);
        return true;
    }

    // Plans the agent's whole path to `goal` (on polygon `goal_ref`) with the
    // mesh query and hands it to the agent's corridor, so a walk to another floor
    // takes the staircase the full search finds rather than the one a short
    // search heads for first. False when no complete path exists.
    bool plan(int slot, dtPolyRef goal_ref, Vec3 goal) {
        dtCrowdAgent& a = *crowd->getEditableAgent(slot);
        const dtPolyRef start = a.corridor.getFirstPoly();
        if (!start) return false;
        int npolys = 0;
        query->findPath(start, goal_ref, a.npos, ptr(goal), &filter, polys.data(), &npolys,
                        max_path_polys);
        if (npolys == 0 || polys[size_t(npolys - 1)] != goal_ref) return false;
        Vec3 end = goal;
        Progress& pr = progress[size_t(slot)];
        pr.short_leg = npolys > max_corridor_polys;
        if (pr.short_leg) {
            npolys = max_corridor_polys;
            float p[3];
            if (dtStatusFailed(query->closestPointOnPoly(polys[size_t(npolys - 1)], ptr(goal), p, nullptr)))
                return false;
            end = vec(p);
        }
        a.corridor.setCorridor(ptr(end), polys.data(), npolys);
        a.boundary.reset();
        a.partial = false;
        a.targetRef = polys[size_t(npolys - 1)];
        dtVcopy(a.targetPos, ptr(end));
        a.targetPathqRef = DT_PATHQ_INVALID;
        a.targetReplan = false;
        a.targetReplanTime = 0;
        a.targetState = DT_CROWDAGENT_TARGET_VALID;
        return true;
    }

    // Walks toward `goal`, planned over the whole mesh (the meshes are small).
    bool walk(int slot, Vec3 goal) {
        dtPolyRef ref;
        Vec3 p;
        if (!nearest(goal, nav_query_box, ref, p)) return false;
        const size_t i = size_t(slot);
        if (!plan(slot, ref, p) && !crowd->requestMoveTarget(slot, ref, ptr(p))) return false;
        const dtCrowdAgent& a = *crowd->getAgent(slot);
        Progress& pr = progress[i];
        const bool far = !has_target[i] || horizontal_distance(target[i], p) > replan_distance ||
                         std::abs(target[i].y - p.y) > Navigation::arrive_height;
        if (far) {  // a new walk: progress counts from here
            pr.anchor = vec(a.npos);
            pr.best = horizontal_distance(pr.anchor, p);
            pr.stalled = 0;
        }
        has_target[i] = true;
        target[i] = p;
        return true;
    }

    // One step of stuck detection for every agent walking to a target.
    void watch(float dt) {
        for (int i = 0; i < max_agents; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            if (!a->active) continue;
            Progress& pr = progress[size_t(i)];
            if (pr.slip > 0 && (pr.slip -= dt) <= 0) give_way(i, false);
            if (!has_target[size_t(i)]) continue;
            const Vec3 at = vec(a->npos);
            const Vec3 goal = target[size_t(i)];
            const float left = horizontal_distance(at, goal);
            if (left <= settled_distance && std::abs(at.y - goal.y) <= Navigation::arrive_height) {
                pr.stalled = 0;
                continue;
            }
            if (pr.short_leg && a->targetState == DT_CROWDAGENT_TARGET_VALID &&
                horizontal_distance(at, vec(a->targetPos)) <= settled_distance) {
                replan(i);  // the end of a long path's first leg: plan the rest
                continue;
            }
            if (left < pr.best - progress_step || engine::distance(at, pr.anchor) > progress_step) {
                pr.best = std::min(pr.best, left);
                pr.anchor = at;
                pr.stalled = 0;
                continue;
            }
            if ((pr.stalled += dt) < stall_seconds) continue;
            pr.stalled = 0;
            pr.anchor = at;
            ++pr.stalls;
            replan(i);
            // Held up by another agent close by: slip past it.
            if (a->nneis > 0 && a->neis[0].dist < blocked_distance * blocked_distance) give_way(i, true);
        }
    }

    void replan(int slot) {
        dtPolyRef ref;
        Vec3 p;
        const Vec3 goal = target[size_t(slot)];
        if (!nearest(goal, nav_query_box, ref, p)) return;
        if (!plan(slot, ref, p)) crowd->requestMoveTarget(slot, ref, ptr(p));
    }

    void give_way(int slot, bool on) {
        Progress& pr = progress[size_t(slot)];
        dtCrowdAgent& a = *crowd->getEditableAgent(slot);
        a.params.radius = on ? std::min(pr.radius, slip_radius) : pr.radius;
        a.params.updateFlags = on ? uint8_t(full_update_flags & ~DT_CROWD_SEPARATION) : full_update_flags;
        pr.slip = on ? slip_seconds : 0;
    }
};

Navigation::Navigation(engine::World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    // The crowd steers in the simulation stage, once the frame's input is in and
    // before the behaviours read the agents.
    hook_ = world_.simulation_hooks.subscribe([this] { frame(); });
}

Navigation::~Navigation() { world_.simulation_hooks.unsubscribe(hook_); }

// --- the active surface ------------------------------------------------------

bool Navigation::ready() const { return impl_->query != nullptr; }

const std::string& Navigation::surface_name() const { return impl_->name; }

int Navigation::polygon_count() const { return impl_->mesh ? impl_->mesh->polygon_count() : 0; }

int Navigation::island_polygon_count() const {
    return impl_->mesh ? impl_->mesh->island_polygon_count() : 0;
}

void Navigation::surface_enabled(NavSurface& surface) {
    auto& list = impl_->surfaces;
    // Erasing first keeps one entry per surface and moves a surface enabled again to the end, with
    // its current mesh and name.
    std::erase_if(list, [&](const Impl::Surface& s) { return s.surface == &surface; });
    list.push_back({&surface, surface.mesh(), surface.surface_name()});
    activate_top();
}

void Navigation::surface_disabled(NavSurface& surface) {
    auto& list = impl_->surfaces;
    // With A then B enabled, disabling A leaves B last, so activate_top finds nothing changed and
    // the agents carry on; disabling B instead brings A's mesh back.
    std::erase_if(list, [&](const Impl::Surface& s) { return s.surface == &surface; });
    activate_top();
}

// Puts the last active surface's mesh in use. Agents never survive a change of
// mesh: their ids go stale.
void Navigation::activate_top() {
    Impl& m = *impl_;
    std::shared_ptr<const NavMesh> mesh = m.surfaces.empty() ? nullptr : m.surfaces.back().mesh;
    std::string name = m.surfaces.empty() ? std::string() : m.surfaces.back().name;
    if (mesh == m.mesh && name == m.name) return;
    // Must run while the old crowd still exists. A new crowd hands out the same slot numbers, so
    // without new generations an old id could match a new agent. Free slots need nothing:
    // remove_agent advanced theirs already, or they were never used.
    if (m.crowd)
        for (int i = 0; i < max_agents; ++i)
            if (m.crowd->getAgent(i)->active) advance(m.generation[size_t(i)]);
    m.release();
    m.has_target.fill(false);
    m.mesh = std::move(mesh);
    m.name = std::move(name);
    ++surface_generation_;
    if (!m.mesh) return;

    m.query = dtAllocNavMeshQuery();
    m.crowd = dtAllocCrowd();
    if (!m.query || !m.crowd || dtStatusFailed(m.query->init(m.mesh->detour(), max_query_nodes)) ||
        !m.crowd->init(max_agents, crowd_max_agent_radius, m.mesh->detour())) {
        // The query and crowd are kept or dropped as a pair, so ready() also answers for the
        // crowd. The mesh and name stay set after a failure here.
        m.release();
        return;
    }
    // Obstacle avoidance sets from coarse (0) to fine (3); agents use one of the middle.
    static constexpr unsigned char depth[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Set 0 is the template for all four, and is itself rewritten first; that is harmless, as the
    // four fields changed are overwritten in each copy. Set 1, the one agents use, gets 5
    // divisions, 2 rings and depth 2.
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *m.crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = depth[i][0];
        p.adaptiveRings = depth[i][1];
        p.adaptiveDepth = depth[i][2];
        m.crowd->setObstacleAvoidanceParams(i, &p);
    }
}

// --- queries -----------------------------------------------------------------

bool Navigation::nearest_point(Vec3 p, Vec3& out, Vec3 search_extents) const {
    dtPolyRef ref;
    return impl_->nearest(p, search_extents, ref, out);
}

bool Navigation::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    Impl& m = *impl_;
    dtPolyRef start, end;
    Vec3 sp, ep;
    if (!m.nearest(from, nav_query_box, start, sp) || !m.nearest(to, nav_query_box, end, ep)) return false;
    int npolys = 0;
    m.query->findPath(start, end, ptr(sp), ptr(ep), &m.filter, m.polys.data(), &npolys, max_path_polys);
    if (npolys == 0 || m.polys[size_t(npolys - 1)] != end) return false;
    int ncorners = 0;
    if (dtStatusFailed(m.query->findStraightPath(ptr(sp), ptr(ep), m.polys.data(), npolys,
                                                 m.straight.data(), nullptr, nullptr, &ncorners,
                                                 max_path_corners)))
        return false;
    for (int i = 0; i < ncorners; ++i) corners.push_back(vec(&m.straight[size_t(3 * i)]));
    return ncorners > 0;
}

float Navigation::path_length(Vec3 from, Vec3 to) const {
    // Reuses a buffer reserved once, so repeated calls need not allocate. Corners (0,0,0),
    // (3,0,4), (3,0,10) give 5 + 6 = 11; a single corner gives 0.
    std::vector<Vec3>& corners = impl_->corners;
    if (!find_path(from, to, corners)) return unreachable;
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += engine::distance(corners[i - 1], corners[i]);
    return length;
}

bool Navigation::walkable_line(Vec3 from, Vec3 to) const {
    Impl& m = *impl_;
    dtPolyRef start, end;
    Vec3 sp, ep;
    if (!m.nearest(from, nav_query_box, start, sp) || !m.nearest(to, nav_query_box, end, ep)) return false;
    float t = 0;
    float normal[3];
    int npolys = 0;
    if (dtStatusFailed(m.query->raycast(start, ptr(sp), ptr(ep), &m.filter, &t, normal, m.polys.data(),
                                        &npolys, max_path_polys)))
        return false;
    return t > 1.0f;  // FLT_MAX: the ray reached the end
}

bool Navigation::random_point(engine::Random& rng, Vec3& out) const {
    Impl& m = *impl_;
    if (!m.query) return false;
    query_random = &rng;
    dtPolyRef ref = 0;
    float p[3];
    bool ok = dtStatusSucceed(m.query->findRandomPoint(&m.main_ground, detour_random, &ref, p)) && ref;
    query_random = nullptr;
    if (ok) out = vec(p);
    return ok;
}

bool Navigation::random_point_around(engine::Random& rng, Vec3 centre, float radius, Vec3& out) const {
    Impl& m = *impl_;
    dtPolyRef start;
    Vec3 sp;
    if (!m.nearest(centre, nav_query_box, start, sp)) return false;
    query_random = &rng;
    dtPolyRef ref = 0;
    float p[3];
    bool ok = dtStatusSucceed(m.query->findRandomPointAroundCircle(
                  start, ptr(sp), std::max(radius, 0.0f), &m.filter, detour_random, &ref, p)) &&
              ref;
    query_random = nullptr;
    if (ok) out = vec(p);
    return ok;
}

// --- crowd agents ------------------------------------------------------------

int Navigation::slot_of(int agent) const {
    const Impl& m = *impl_;
    if (agent < 0 || !m.crowd) return -1;
    // Undoes the packing in add_agent: generation 3 in slot 5 is 3 * 128 + 5 = 389, and 389 & 127
    // = 5, 389 >> 7 = 3. A matching generation alone is not enough, as a free slot already holds
    // its next one.
    int slot = agent & (max_agents - 1);
    if ((uint32_t(agent) >> slot_bits) != m.generation[size_t(slot)]) return -1;
    if (!m.crowd->getAgent(slot)->active) return -1;
    return slot;
}

bool Navigation::agent_valid(int agent) const { return slot_of(agent) >= 0; }

int Navigation::add_agent(Vec3 position, float radius, float height, float max_speed) {
    Impl& m = *impl_;
    dtPolyRef ref;
    Vec3 p;
    if (!m.crowd || !m.nearest(position, nav_query_box, ref, p)) return -1;
    dtCrowdAgentParams ap{};
    ap.radius = std::clamp(radius, 0.05f, crowd_max_agent_radius);
    ap.height = std::max(height, 0.1f);
    ap.maxSpeed = std::max(max_speed, 0.0f);
    ap.maxAcceleration = std::max(8.0f, ap.maxSpeed * 4);
    ap.collisionQueryRange = ap.radius * 12;
    ap.pathOptimizationRange = ap.radius * 30;
    ap.separationWeight = 2.0f;
    ap.updateFlags = full_update_flags;
    ap.obstacleAvoidanceType = avoidance_quality;
    int slot = m.crowd->addAgent(ptr(p), &ap);
    if (slot < 0) return -1;
    m.has_target[size_t(slot)] = false;
    m.progress[size_t(slot)] = {};
    m.progress[size_t(slot)].radius = ap.radius;
    return int((m.generation[size_t(slot)] << slot_bits) | uint32_t(slot));
}

void Navigation::remove_agent(int agent) {
    int slot = slot_of(agent);
    if (slot < 0) return;
    Impl& m = *impl_;
    m.crowd->removeAgent(slot);
    // The next agent in this slot gets a different id, so the removed one stops matching.
    advance(m.generation[size_t(slot)]);
    m.has_target[size_t(slot)] = false;
}

bool Navigation::set_target(int agent, Vec3 target) {
    int slot = slot_of(agent);
    if (slot < 0) return false;
    if (!impl_->walk(slot, target)) {
        stop(agent);
        return false;
    }
    return true;
}

void Navigation::stop(int agent) {
    int slot = slot_of(agent);
    if (slot < 0) return;
    impl_->crowd->resetMoveTarget(slot);
    impl_->has_target[size_t(slot)] = false;
    impl_->progress[size_t(slot)].stalled = 0;
}

void Navigation::set_max_speed(int agent, float max_speed) {
    int slot = slot_of(agent);
    if (slot < 0) return;
    // Acceleration keeps the value add_agent derived from the first speed.
    impl_->crowd->getEditableAgent(slot)->params.maxSpeed = std::max(max_speed, 0.0f);
}

Vec3 Navigation::agent_position(int agent) const {
    int slot = slot_of(agent);
    return slot < 0 ? Vec3{} : vec(impl_->crowd->getAgent(slot)->npos);
}

Vec3 Navigation::agent_velocity(int agent) const {
    int slot = slot_of(agent);
    return slot < 0 ? Vec3{} : vec(impl_->crowd->getAgent(slot)->vel);
}

bool Navigation::agent_arrived(int agent, float tolerance) const {
    int slot = slot_of(agent);
    if (slot < 0) return false;
    if (!impl_->has_target[size_t(slot)]) return true;
    const Vec3 at = vec(impl_->crowd->getAgent(slot)->npos);
    const Vec3 target = impl_->target[size_t(slot)];
    return horizontal_distance(at, target) <= tolerance &&
           std::abs(at.y - target.y) <= arrive_height;
}

void Navigation::teleport(int agent, Vec3 position) {
    int slot = slot_of(agent);
    if (slot < 0) return;
    Impl& m = *impl_;
    dtPolyRef ref;
    Vec3 p;
    if (!m.nearest(position, nav_query_box, ref, p)) return;
    dtCrowdAgent& a = *m.crowd->getEditableAgent(slot);
    a.corridor.reset(ref, ptr(p));
    a.boundary.reset();
    a.partial = false;
    a.topologyOptTime = 0;
    a.targetReplanTime = 0;
    a.nneis = 0;
    a.ncorners = 0;
    a.desiredSpeed = 0;
    dtVcopy(a.npos, ptr(p));
    dtVset(a.dvel, 0, 0, 0);
    dtVset(a.nvel, 0, 0, 0);
    dtVset(a.vel, 0, 0, 0);
    dtVset(a.disp, 0, 0, 0);
    a.state = DT_CROWDAGENT_STATE_WALKING;
    Impl::Progress& pr = m.progress[size_t(slot)];
    pr.anchor = p;
    pr.stalled = 0;
    if (m.has_target[size_t(slot)]) {
        pr.best = horizontal_distance(p, m.target[size_t(slot)]);
        m.replan(slot);
    } else {
        m.crowd->resetMoveTarget(slot);
    }
}

int Navigation::agent_stalls(int agent) const {
    int slot = slot_of(agent);
    return slot < 0 ? 0 : impl_->progress[size_t(slot)].stalls;
}

int Navigation::agent_count() const {
    const Impl& m = *impl_;
    if (!m.crowd) return 0;
    int n = 0;
    for (int i = 0; i < max_agents; ++i) n += m.crowd->getAgent(i)->active ? 1 : 0;
    return n;
}

// --- frame -------------------------------------------------------------------

void Navigation::update_crowd(float dt) {
    dtCrowd* crowd = impl_->crowd;
    if (!crowd || !(dt > 0)) return;
    while (dt > 0) {
        float step = std::min(dt, max_crowd_step);
        crowd->update(step, nullptr);
        impl_->watch(step);
        dt -= step;
    }
}

void Navigation::frame() { update_crowd(world_.time.delta); }

}  // namespace fpskit
