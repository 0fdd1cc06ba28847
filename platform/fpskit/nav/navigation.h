#pragma once
// Navigation: the soldiers' walking surface and their crowd.
//
// A NavSurface on a map's root builds a navigation mesh from the map's static
// colliders when it becomes active; the world service Navigation answers path
// queries on the active surface and moves crowd agents over it.
//
//   Active surface   the last NavSurface that became active and is still
//                    active (when it goes, the one active before it takes over).
//                    A surface whose mesh could not be built counts: ready()
//                    is then false.
//   Queries          nearest_point, find_path, path_length, walkable_line,
//                    random_point(_around). All return false / infinity when
//                    not ready or when no mesh polygon is near the points.
//                    Positions are world space; points on the mesh lie on the
//                    walking surface (feet height).
//   Crowd agents     up to `max_agents` at a time, with separation and obstacle
//                    avoidance. A target is planned over the whole mesh, so a
//                    walk to another floor takes the staircase nearest by path. An agent that makes no progress
//                    toward its target for 2 s plans again and, when another
//                    agent stands close by, gives way for a moment (thin, no
//                    separation): two agents meeting in a corridor slip past. An agent id is a generation-checked handle: a
//                    stale id (removed agent, or an agent dropped because its
//                    surface went away) is ignored by every call (the getters
//                    return zero / false) and agent_valid() reports it. add_agent
//                    returns -1 when not ready or when the crowd is full.
//   Frame            the crowd advances once per frame in the world's input
//                    hooks (frame step 1, before the fixed steps and the
//                    behaviours' frame calls), by the frame's scaled delta; it
//                    does not move at time scale 0. Targets set during frame N
//                    are walked from frame N+1.
//
// Path queries write into the caller's vector (cleared first): no allocation
// once it has the capacity (max_path_corners). The crowd's update allocates
// nothing.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/scene/world.h"

namespace engine {
class Random;
}

namespace fpskit {

// The half size of the box a point is snapped to the mesh in: two metres to
// either side, four up and down (a point on a stair or a ledge above the floor).
inline constexpr engine::Vec3 nav_query_box{2, 4, 2};

class NavSurface;

class Navigation final : public engine::WorldService {
public:
    explicit Navigation(engine::World& world);
    ~Navigation() override;

    static constexpr int max_agents = 128;
    static constexpr int max_path_corners = 256;
    static constexpr float unreachable = std::numeric_limits<float>::infinity();

    // --- the active surface -------------------------------------------------
    // A mesh is available for the active surface.
    bool ready() const;
    // The active surface's name ("" when there is none), its polygon count.
    const std::string& surface_name() const;
    int polygon_count() const;
    // Polygons off the mesh's largest connected piece (by area): tops of crates,
    // roofs, closed rooms. random_point never picks them.
    int island_polygon_count() const;
    // Changes each time the active mesh changes (a soldier may re-add its agent).
    uint32_t surface_generation() const { return surface_generation_; }

    // --- queries ------------------------------------------------------------
    // The point of the mesh nearest to p within the box p ± search_extents.
    bool nearest_point(engine::Vec3 p, engine::Vec3& out,
                       engine::Vec3 search_extents = nav_query_box) const;
    // The straight-path corners from `from` to `to` (both snapped to the mesh;
    // the first corner is the start, the last the goal). False, with `corners`
    // empty, when no complete path exists (the goal is on another island).
    bool find_path(engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& corners) const;
    // The walking length of that path; infinity when unreachable.
    float path_length(engine::Vec3 from, engine::Vec3 to) const;
    // A straight walk on the mesh from `from` to `to` meets no edge (wall, drop).
    bool walkable_line(engine::Vec3 from, engine::Vec3 to) const;
    // A random point of the mesh's largest connected piece (uniform by area),
    // or one reachable from `centre` within about `radius`.
    bool random_point(engine::Random& rng, engine::Vec3& out) const;
    bool random_point_around(engine::Random& rng, engine::Vec3 centre, float radius,
                             engine::Vec3& out) const;

    // --- crowd agents -------------------------------------------------------
    // A new agent at the mesh point nearest `position`; -1 when not ready, when
    // the position is off the mesh or when the crowd is full.
    int add_agent(engine::Vec3 position, float radius, float height, float max_speed);
    void remove_agent(int agent);
    bool agent_valid(int agent) const;
    // Walks toward the mesh point nearest `target` (a path is planned; when the
    // target is on another island the agent walks as near as it can get). False
    // (and the agent stops) when the id is stale or the target is off the mesh.
    bool set_target(int agent, engine::Vec3 target);
    // Stands still (clears the target).
    void stop(int agent);
    void set_max_speed(int agent, float max_speed);
    engine::Vec3 agent_position(int agent) const;
    engine::Vec3 agent_velocity(int agent) const;
    // Has a target set and is within `tolerance` (horizontally) of it and within
    // `arrive_height` of its height (a goal upstairs is not reached from the
    // floor below), or has no target at all (stopped).
    static constexpr float arrive_height = 1.0f;
    bool agent_arrived(int agent, float tolerance) const;
    // Puts the agent at the mesh point nearest `position` (its target is kept).
    void teleport(int agent, engine::Vec3 position);
    // How many times the agent got stuck (2 s without progress) since it was added.
    int agent_stalls(int agent) const;
    int agent_count() const;

    // --- surfaces (NavSurface) ----------------------------------------------
    void surface_enabled(NavSurface& surface);
    void surface_disabled(NavSurface& surface);
    // Advances the crowd by `dt` seconds now (the frame hook calls it).
    void update_crowd(float dt);

private:
    struct Impl;
    void frame();
    void activate_top();
    int slot_of(int agent) const;  // -1: stale or none
    engine::World& world_;
    std::unique_ptr<Impl> impl_;
    uint32_t surface_generation_ = 0;
    engine::CallbackList<>::Id hook_ = 0;
};

}  // namespace fpskit
