// The navigation mesh of a small arena: paths, unreachable places, nearest
// points, straight walks, random points, the mesh cache, failed builds and the
// console commands.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/random.h"
#include "nav_arena.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

using engine::Vec3;
using namespace fpskit::testing;

class NavMeshTest : public engine::testing::WorldTest {
protected:
    NavMeshTest() { clear_nav_mesh_cache(); }
    Navigation& nav() { return world->service<Navigation>(); }
    void load_arena() { load_text(scene_of(arena_object("Arena", arena_boxes()))); }
};

bool inside_obstacle(Vec3 p) { return std::fabs(p.x) < 3 && std::fabs(p.z) < 0.5f; }

TEST_F(NavMeshTest, ArenaBuildsAMesh) {
    load_arena();
    EXPECT_TRUE(nav().ready());
    EXPECT_EQ(nav().surface_name(), "Arena");
    EXPECT_GT(nav().polygon_count(), 0);
    EXPECT_FALSE(logged("Navigation:"));
}

TEST_F(NavMeshTest, PathGoesAroundTheObstacle) {
    load_arena();
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav().find_path({0, 0, -4}, {0, 0, 4}, corners));
    ASSERT_GE(corners.size(), 3u);  // it has to turn round an end of the obstacle
    EXPECT_NEAR(corners.front().z, -4, 0.01f);
    EXPECT_NEAR(corners.back().z, 4, 0.01f);
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_FALSE(inside_obstacle(corners[i]));
        EXPECT_NEAR(corners[i].y, 0, 0.2f);  // on the floor (within a cell height or two)
        // No leg cuts through the obstacle.
        for (int k = 1; i > 0 && k < 20; ++k)
            EXPECT_FALSE(inside_obstacle(corners[i - 1] + (corners[i] - corners[i - 1]) * (float(k) / 20)));
    }
    float length = nav().path_length({0, 0, -4}, {0, 0, 4});
    // Round an end (x = ±3, plus the agent's radius): at least 2 * sqrt(3.4² + 3.5²).
    EXPECT_GT(length, 9.5f);
    EXPECT_LT(length, 12.0f);
}

TEST_F(NavMeshTest, WalledOffRoomIsUnreachable) {
    load_arena();
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(nav().find_path({-5, 0, -5}, room_inside, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(nav().path_length({-5, 0, -5}, room_inside), Navigation::unreachable);
    // Inside the room one can walk about.
    EXPECT_TRUE(std::isfinite(nav().path_length(room_inside, {6.5f, 0, 9})));
}

TEST_F(NavMeshTest, NearestPoint) {
    load_arena();
    struct Case {
        Vec3 p;
        bool found;
        Vec3 expected;  // compared in x and z within `tolerance`, y near the floor
        float tolerance;
    };
    const Case cases[] = {
        {{3, 1.5f, -3}, true, {3, 0, -3}, 0.01f},     // above the floor: straight down
        {{-9.9f, 0, -4}, true, {-9.6f, 0, -4}, 0.25f},  // against a wall: the agent's radius off it
        {{0, 0, 0.2f}, true, {0, 0, 0.9f}, 0.25f},       // inside the obstacle: to its near side
        {{50, 0, 50}, false, {}, 0},                     // far outside
        {{0, 30, 0}, false, {}, 0},                      // far above
    };
    for (const Case& c : cases) {
        Vec3 out{};
        ASSERT_EQ(nav().nearest_point(c.p, out), c.found) << c.p.x << " " << c.p.y << " " << c.p.z;
        if (!c.found) continue;
        EXPECT_NEAR(out.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(out.z, c.expected.z, c.tolerance);
        EXPECT_NEAR(out.y, 0, 0.3f);
    }
}

TEST_F(NavMeshTest, WalkableLine) {
    load_arena();
    struct Case {
        Vec3 from, to;
        bool walkable;
    };
    const Case cases[] = {
        {{-5, 0, -4}, {5, 0, -4}, true},    // open floor
        {{0, 0, -4}, {0, 0, 4}, false},     // through the obstacle
        {{-8, 0, 1.5f}, {8, 0, 1.5f}, true},  // just past the obstacle's face
        {{3, 0, 7.5f}, {8, 0, 7.5f}, false},  // into the room through its wall
        {{-5, 0, 0}, {-15, 0, 0}, false},    // out through the outer wall
    };
    for (const Case& c : cases)
        EXPECT_EQ(nav().walkable_line(c.from, c.to), c.walkable)
            << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z;
}

TEST_F(NavMeshTest, RandomPointsLieOnTheFloorAndRepeatWithTheSeed) {
    load_arena();
    engine::Random a(7), b(7);
    for (int i = 0; i < 50; ++i) {
        Vec3 p, q;
        ASSERT_TRUE(nav().random_point(a, p));
        ASSERT_TRUE(nav().random_point(b, q));
        EXPECT_EQ(p, q);
        EXPECT_NEAR(p.y, 0, 0.3f);
        EXPECT_LT(std::fabs(p.x), 10.0f);
        EXPECT_LT(std::fabs(p.z), 10.0f);
        EXPECT_FALSE(inside_obstacle(p));
    }
    Vec3 centre{-6, 0, -6};
    for (int i = 0; i < 50; ++i) {
        Vec3 p;
        ASSERT_TRUE(nav().random_point_around(a, centre, 3, p));
        EXPECT_TRUE(std::isfinite(nav().path_length(centre, p)));
        EXPECT_LT(engine::distance(p, centre), 3 + 6.0f);  // a polygon near the circle
    }
}

TEST_F(NavMeshTest, CollidersAreSolid) {
    // A closed house, a ball, a box turned 45 degrees and a capsule lying along x,
    // all on the floor: no ground under any of them; paths go round.
    load_text(R"({"objects": [{"name": "Yard", "components": [{"type": "NavSurface"}], "children": [
        {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]},
        {"name": "House", "position": [-5, 1.5, 5], "components": [{"type": "BoxCollider", "fields": {"size": [4, 3, 4]}}]},
        {"name": "Ball", "position": [5, 1, 5], "components": [{"type": "SphereCollider", "fields": {"radius": 1.5}}]},
        {"name": "Turned", "position": [5, 1, -5], "rotation": [0, 45, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 3]}}]},
        {"name": "Log", "position": [-5, 0.8, -5],
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.8, "height": 5, "direction": 0}}]}]}]})");
    ASSERT_TRUE(nav().ready());
    struct Case {
        const char* what;
        Vec3 centre;
        float clearance;  // how far from the centre the nearest ground is, at least
    };
    const Case cases[] = {{"house", {-5, 0, 5}, 2.0f},
                          {"ball", {5, 0, 5}, 1.0f},  // the ball is narrower at its foot
                          {"turned box", {5, 0, -5}, 1.5f},
                          {"log", {-5, 0, -5}, 0.8f}};
    for (const Case& c : cases) {
        Vec3 out;
        bool found = nav().nearest_point(c.centre, out, {3, 0.5f, 3});
        ASSERT_TRUE(found) << c.what;
        EXPECT_NEAR(out.y, 0, 0.2f) << c.what;
        EXPECT_GT(engine::distance(out, c.centre), c.clearance) << c.what;
        EXPECT_FALSE(nav().walkable_line(c.centre + Vec3{-4, 0, 0.1f}, c.centre + Vec3{4, 0, 0.1f})) << c.what;
    }
    std::vector<Vec3> corners;
    EXPECT_TRUE(nav().find_path({-9, 0, -5}, {-1, 0, -5}, corners));  // round the log
}

TEST_F(NavMeshTest, SecondLoadOfTheSameMapTakesTheCachedMesh) {
    load_arena();
    int built = nav_mesh_build_count();
    load_arena();  // the restart: the same scene again
    EXPECT_TRUE(nav().ready());
    EXPECT_EQ(nav_mesh_build_count(), built);

    // Other geometry, other settings or another name: a new mesh.
    auto moved = arena_boxes();
    moved[5].position.x = 1;
    load_text(scene_of(arena_object("Arena", moved)));
    EXPECT_EQ(nav_mesh_build_count(), built + 1);
    load_text(scene_of(arena_object("Arena", arena_boxes(), true, R"("agent_radius": 0.3)")));
    EXPECT_EQ(nav_mesh_build_count(), built + 2);
    load_text(scene_of(arena_object("Arena", arena_boxes(), true, R"("name": "Other")")));
    EXPECT_EQ(nav_mesh_build_count(), built + 3);
    EXPECT_EQ(nav().surface_name(), "Other");
}

TEST_F(NavMeshTest, SurfaceWithoutGroundLogsOneErrorAndNavigationStaysOff) {
    const std::vector<ArenaBox> nothing;
    const std::vector<ArenaBox> wall_only{{"Wall", {0, 1.5f, 0}, {8, 3, 0.2f}}};
    for (const auto* boxes : {&nothing, &wall_only}) {
        log.clear();
        load_text(scene_of(arena_object("Bare", *boxes)));
        EXPECT_EQ(logged_count("Navigation: cannot build a navigation mesh for \"Bare\": no walkable surface"), 1u);
        EXPECT_FALSE(nav().ready());
        EXPECT_EQ(nav().surface_name(), "Bare");
        EXPECT_EQ(nav().add_agent({0, 0, 0}, 0.4f, 1.8f, 3), -1);
        std::vector<Vec3> corners;
        Vec3 out;
        engine::Random rng(1);
        EXPECT_FALSE(nav().find_path({0, 0, 0}, {1, 0, 1}, corners));
        EXPECT_EQ(nav().path_length({0, 0, 0}, {1, 0, 1}), Navigation::unreachable);
        EXPECT_FALSE(nav().nearest_point({0, 0, 0}, out));
        EXPECT_FALSE(nav().walkable_line({0, 0, 0}, {1, 0, 1}));
        EXPECT_FALSE(nav().random_point(rng, out));
        EXPECT_FALSE(nav().set_target(-1, {1, 0, 1}));
        step(10);
        EXPECT_FALSE(logged_fault());
    }
}

TEST_F(NavMeshTest, ConsoleCommands) {
    load_arena();
    engine::Console console(*world);
    EXPECT_EQ(console.run_text("nav-status\n", "test"), 0);
    EXPECT_NE(console.output().back().find("ready true, surface \"Arena\""), std::string::npos)
        << console.output().back();
    EXPECT_EQ(console.run_text("nav-path -5 0 -5 5 0 -5\n", "test"), 0);
    EXPECT_NE(console.output().back().find("length 10.00"), std::string::npos) << console.output().back();
    EXPECT_EQ(console.run_text("expect-nav-reachable 0 0 -4 0 0 4 true\n"
                               "expect-nav-reachable -5 0 -5 7.5 0 7.5 false\n",
                               "test"),
              0);
    EXPECT_EQ(console.run_text("expect-nav-reachable -5 0 -5 7.5 0 7.5 true\n", "test"), 1);
    EXPECT_EQ(console.run_text("expect-nav-reachable 1 2 3\n", "test"), 2);
}

}  // namespace
}  // namespace fpskit
