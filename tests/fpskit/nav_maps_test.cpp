// The shipped maps: each one's navigation mesh, walked by a few crowd agents
// through 100 random goals (all reached in time, none stuck). Random points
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
constexpr int goals_per_map = 100;
constexpr int walkers = 4;
constexpr float walk_speed = 3.5f;
constexpr float frame_delta = 1.0f / 30.0f;

class NavMapsTest : public engine::testing::WorldTest {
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

TEST_F(NavMapsTest, HundredRandomGoalsOnEachMapAreReached) {
    load_scene("GamePlay");
    step();
    // Only the maps: no level's soldiers or squad walk meanwhile.
    object("Levels").set_active(false);
    object("Modes").set_active(false);
    for (const char* map : maps) {
        SCOPED_TRACE(map);
        activate_only(map);
        ASSERT_TRUE(nav().ready());
        ASSERT_EQ(nav().surface_name(), map);

        Vec3 start;
        ASSERT_TRUE(nav().nearest_point({0, 0, -20}, start));
        engine::Random rng(20240601);
        std::vector<Vec3> goals;
        int drawn = 0, off_island = 0;
        std::string islands;
        while (int(goals.size()) < goals_per_map && drawn < 10 * goals_per_map) {
            Vec3 p;
            ASSERT_TRUE(nav().random_point(rng, p));
            ++drawn;
            if (std::isfinite(nav().path_length(start, p))) {
                goals.push_back(p);
            } else if (++off_island <= 6) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " (%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
                islands += buf;
            }
        }
        ASSERT_EQ(int(goals.size()), goals_per_map);
        // random_point keeps off islands: every goal is reachable.
        EXPECT_EQ(off_island, 0) << islands;
        std::printf("[ nav      ] %s: %d polygons, %d of them on islands\n", map, nav().polygon_count(),
                    nav().island_polygon_count());

        // Each walker takes every walkers-th goal in turn.
        struct Walker {
            int agent = -1;
            size_t next = 0;       // index into goals
            double deadline = 0;   // scaled time
        };
        std::vector<Walker> walking(walkers);
        for (int w = 0; w < walkers; ++w) {
            Vec3 from = w == 0 ? start : goals[size_t(goals_per_map - w)];
            walking[size_t(w)].agent = nav().add_agent(from, 0.4f, 1.8f, walk_speed);
            ASSERT_GE(walking[size_t(w)].agent, 0);
            walking[size_t(w)].next = size_t(w);
        }
        auto send = [&](Walker& w) {
            Vec3 here = nav().agent_position(w.agent);
            Vec3 goal = goals[w.next];
            nav().set_target(w.agent, goal);
            w.deadline = world->time.time + 5.0 + 1.5 * double(nav().path_length(here, goal)) / walk_speed;
        };
        for (Walker& w : walking) send(w);
        int reached = 0, stuck = 0;
        while (true) {
            bool busy = false;
            for (Walker& w : walking) {
                if (w.next >= goals.size()) continue;
                busy = true;
                if (nav().agent_arrived(w.agent, 0.6f)) {
                    ++reached;
                } else if (world->time.time > w.deadline) {
                    ++stuck;
                    Vec3 p = nav().agent_position(w.agent), g = goals[w.next];
                    ADD_FAILURE() << "stuck at (" << p.x << ", " << p.y << ", " << p.z << ") on the way to ("
                                  << g.x << ", " << g.y << ", " << g.z << ")";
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
        EXPECT_EQ(reached, goals_per_map);
        EXPECT_EQ(stuck, 0);
        for (Walker& w : walking) nav().remove_agent(w.agent);
    }
    EXPECT_FALSE(logged_fault());
}

}  // namespace
}  // namespace fpskit
