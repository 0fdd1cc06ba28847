// The shipped maps, each its own test: the map's navigation mesh walked by four
// crowd agents through 100 random goals each (every one reached within a
// minute and without a detour, no agent ever 5 s without progress; on the
// office both floors). Random points
// keep to the main piece of the mesh (never a roof): every one is reachable
// from the start. The island polygon counts are printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/scene_object.h"
#include "platform/fpskit/nav/nav_surface.h"
#include "platform/fpskit/nav/navigation.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

using engine::Vec3;

const char* const maps[] = {"dust1map", "dust2map", "kvitalymap", "kvofficemap"};
constexpr int goals_per_walker = 100;
constexpr int walkers = 4;
constexpr float walk_speed = 3.5f;
constexpr float frame_delta = 1.0f / 30.0f;
constexpr double goal_seconds = 60;   // each goal reached within this
constexpr double stall_seconds = 5;   // never this long without progress
constexpr float progress_step = 0.5f;

class NavMapsTest : public engine::testing::WorldTest, public ::testing::WithParamInterface<const char*> {
protected:
    Navigation& nav() { return world->service<Navigation>(); }

    // Only this map active, with a NavSurface on it (added when the scene has none).
    void activate_only(const std::string& map) {
        for (const char* m : maps) object(std::string("Maps/") + m).set_active(false);
        engine::SceneObject& o = object("Maps/" + map);
        if (!o.get_component<NavSurface>()) o.add_component<NavSurface>();
        o.set_active(true);
    }
};

std::string at(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
    return buf;
}

TEST_P(NavMapsTest, HundredRandomGoalsPerWalkerAreReached) {
    const std::string map = GetParam();
    load_scene("GamePlay");
    step();
    // Only the map: no level's soldiers or squad walk meanwhile.
    object("Levels").set_active(false);
    object("Modes").set_active(false);
    activate_only(map);
    ASSERT_TRUE(nav().ready());
    ASSERT_EQ(nav().surface_name(), map);

    Vec3 start;
    ASSERT_TRUE(nav().nearest_point({0, 0, -20}, start));
    engine::Random rng(20240601);
    std::vector<Vec3> goals;
    const int wanted = walkers * goals_per_walker;
    int drawn = 0, off_island = 0;
    std::string islands;
    while (int(goals.size()) < wanted && drawn < 10 * wanted) {
        Vec3 p;
        ASSERT_TRUE(nav().random_point(rng, p));
        ++drawn;
        if (std::isfinite(nav().path_length(start, p))) {
            goals.push_back(p);
        } else if (++off_island <= 6) {
            islands += " " + at(p);
        }
    }
    ASSERT_EQ(int(goals.size()), wanted);
    int other_floor = 0;  // goals a storey above or below the start
    for (Vec3 g : goals) other_floor += std::abs(g.y - start.y) > 2.5f ? 1 : 0;
    if (map == "kvofficemap") {
        EXPECT_GT(other_floor, wanted / 10);  // both floors walked
    }
    // random_point keeps off islands: every goal is reachable.
    EXPECT_EQ(off_island, 0) << islands;
    std::printf("[ nav      ] %s: %d polygons, %d of them on islands\n", map.c_str(), nav().polygon_count(),
                nav().island_polygon_count());

    // Each walker takes every walkers-th goal in turn; they cross each other's ways.
    struct Walker {
        int agent = -1;
        size_t next = 0;        // index into goals
        double deadline = 0;    // scaled time
        double last_progress = 0;
        Vec3 anchor{};
        float left = 0;         // nearest distance to the goal so far
        double sent = 0;
        float planned = 0;      // the path's length when sent
    };
    std::vector<Walker> walking(walkers);
    for (int w = 0; w < walkers; ++w) {
        Vec3 from = w == 0 ? start : goals[size_t(wanted - w)];
        walking[size_t(w)].agent = nav().add_agent(from, 0.4f, 1.8f, walk_speed);
        ASSERT_GE(walking[size_t(w)].agent, 0);
        walking[size_t(w)].next = size_t(w);
    }
    auto send = [&](Walker& w) {
        nav().set_target(w.agent, goals[w.next]);
        w.deadline = world->time.time + goal_seconds;
        w.sent = world->time.time;
        w.planned = nav().path_length(nav().agent_position(w.agent), goals[w.next]);
        w.last_progress = world->time.time;
        w.anchor = nav().agent_position(w.agent);
        w.left = engine::distance(w.anchor, goals[w.next]);
    };
    for (Walker& w : walking) send(w);
    int reached = 0, late = 0, stalls = 0, detours = 0;
    double longest_stall = 0;
    while (true) {
        bool busy = false;
        for (Walker& w : walking) {
            if (w.next >= goals.size()) continue;
            busy = true;
            const Vec3 p = nav().agent_position(w.agent), g = goals[w.next];
            const double now = world->time.time;
            const float left = engine::distance(p, g);
            if (left < w.left - progress_step || engine::distance(p, w.anchor) > progress_step) {
                w.left = std::min(w.left, left);
                w.anchor = p;
                w.last_progress = now;
            }
            longest_stall = std::max(longest_stall, now - w.last_progress);
            if (now - w.last_progress > stall_seconds) {
                ++stalls;
                ADD_FAILURE() << "stalled at " << at(p) << " on the way to " << at(g);
                w.last_progress = now;
            }
            if (nav().agent_arrived(w.agent, 0.6f)) {
                ++reached;
                // The way the plan found, not a wander by another staircase.
                if (now - w.sent > 3 + 1.5 * double(w.planned) / walk_speed) {
                    ++detours;
                    ADD_FAILURE() << "a detour: " << now - w.sent << " s for a path of " << w.planned
                                  << " m to " << at(g);
                }
            } else if (now > w.deadline) {
                ++late;
                ADD_FAILURE() << "not there in time: at " << at(p) << " on the way to " << at(g);
                nav().teleport(w.agent, g);
            } else {
                continue;
            }
            w.next += walkers;
            if (w.next < goals.size()) send(w);
        }
        if (!busy) break;
        world->step_frame(frame_delta);
    }
    std::printf("[ nav      ] %s: %d goals (%d on another floor) reached in %.0f s, longest stall %.1f s\n",
                map.c_str(), reached, other_floor, world->time.time, longest_stall);
    EXPECT_EQ(reached, wanted);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(stalls, 0);
    EXPECT_EQ(detours, 0);
    for (Walker& w : walking) nav().remove_agent(w.agent);
    EXPECT_FALSE(logged_fault());
}

INSTANTIATE_TEST_SUITE_P(Maps, NavMapsTest, ::testing::ValuesIn(maps),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace fpskit
