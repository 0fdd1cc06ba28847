// Crowd agents on the arena's mesh: they reach their targets round the
// obstacle, stand still at time scale 0, and their ids go stale (harmlessly)
// when they are removed or their surface goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/scene_object.h"
#include "nav_arena.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

using engine::Vec3;
using namespace fpskit::testing;

// Exercises crowd agents through the world's Navigation service on the walled arena loaded by the
// constructor. A test adds an agent at a point, gives it a target, steps frames and then reads its
// position, since agents move only as the world steps. Agents are held as plain integer ids, which
// stop being valid when the agent is removed or the surface in use changes. Calls on such ids must
// change nothing and log no fault.
class NavCrowdTest : public engine::testing::WorldTest {
protected:
    NavCrowdTest() { load_text(scene_of(arena_object("Arena", arena_boxes()))); }
    Navigation& nav() { return world->service<Navigation>(); }
    int add(Vec3 p) { return nav().add_agent(p, 0.4f, 1.8f, 3.5f); }
    // Steps frames until every agent has arrived or `seconds` have passed.
    bool run_until_arrived(const std::vector<int>& agents, double seconds) {
        // Arrival is checked before each step, so agents already in place, or an empty list,
        // succeed without a frame. A stale id never counts as arrived and runs into the timeout.
        for (double t = 0; t < seconds; t += frame_time) {
            bool all = true;
            for (int a : agents) all = all && nav().agent_arrived(a, 0.5f);
            if (all) return true;
            step();
        }
        return false;
    }
};

// The crowd steers in the simulation stage, after the frame's input and before
// the behaviours, not among the input hooks.
TEST(NavCrowdStage, TheCrowdSteersInTheSimulationStage) {
    engine::World w;
    const size_t input_hooks = w.input_hooks.size();
    const size_t simulation_hooks = w.simulation_hooks.size();
    w.service<Navigation>();
    EXPECT_EQ(w.input_hooks.size(), input_hooks);
    EXPECT_EQ(w.simulation_hooks.size(), simulation_hooks + 1);
}

TEST_F(NavCrowdTest, AgentsReachTheirTargets) {
    struct Trip {
        Vec3 from, to;
    };
    // The obstacle covers x -3 to 3 at z = 0, so the straight line of the first two trips is
    // blocked and they must walk round it.
    const Trip trips[] = {{{0, 0, -4}, {0, 0, 4}},   // round the obstacle
                          {{0, 0, 4}, {0, 0, -4}},   // the other way, meeting the first
                          {{-8, 0, -8}, {8, 0, -8}},
                          {{8, 0, -8}, {-8, 0, 3}},
                          {{-2, 0, -2}, {-2, 0, -2}}};  // already there
    std::vector<int> agents;
    for (const Trip& t : trips) {
        int a = add(t.from);
        // A failed add returns -1; stopping here keeps that value out of the later calls.
        ASSERT_GE(a, 0);
        EXPECT_TRUE(nav().set_target(a, t.to));
        agents.push_back(a);
    }
    EXPECT_EQ(nav().agent_count(), 5);
    EXPECT_TRUE(run_until_arrived(agents, 15));
    // The positions are compared with the targets directly, so the result does not rest on
    // agent_arrived alone.
    for (size_t i = 0; i < agents.size(); ++i) {
        Vec3 p = nav().agent_position(agents[i]);
        EXPECT_NEAR(p.x, trips[i].to.x, 0.5f) << i;
        EXPECT_NEAR(p.z, trips[i].to.z, 0.5f) << i;
    }
}

TEST_F(NavCrowdTest, AGoalUpstairsIsNotReachedFromTheFloorBelow) {
    // A deck 3 m up with no way onto it, the agent's goal on it.
    load_text(scene_of(arena_object(
        "Arena", [] {
            auto boxes = arena_boxes();
            boxes.push_back({"Deck", {-6, 3, 5}, {6, 0.4f, 6}});
            return boxes;
        }())));
    step();
    Vec3 upstairs;
    ASSERT_TRUE(nav().nearest_point({-6, 3.5f, 5}, upstairs, {0.5f, 1.0f, 0.5f}));
    ASSERT_GT(upstairs.y, 3.0f);
    int a = add({-6, 0, -6});
    ASSERT_TRUE(nav().set_target(a, upstairs));
    // Right under the goal, on the floor below.
    nav().teleport(a, {upstairs.x, 0, upstairs.z});
    step();
    Vec3 p = nav().agent_position(a);
    ASSERT_LT(std::hypot(p.x - upstairs.x, p.z - upstairs.z), 0.6f);
    ASSERT_LT(p.y, 0.5f);
    EXPECT_FALSE(nav().agent_arrived(a, 0.6f));
    // On the deck beside the goal it has arrived.
    nav().teleport(a, upstairs + Vec3{0.2f, 0, 0});
    EXPECT_TRUE(nav().agent_arrived(a, 0.6f));
}

// Two agents walking at each other down a corridor 1.2 m wide (room for one)
// slip past each other: both arrive soon after a walk alone would.
TEST_F(NavCrowdTest, TwoAgentsMeetingInACorridorBothArrive) {
    // Fine cells: the walkable strip left between the walls is 0.4 m.
    load_text(scene_of(arena_object("Corridor", {{"Floor", {0, -0.1f, 0}, {4, 0.2f, 14}},
                                                 {"WallW", {-0.85f, 1.5f, 0}, {0.5f, 3, 14}},
                                                 {"WallE", {0.85f, 1.5f, 0}, {0.5f, 3, 14}},
                                                 {"WallS", {0, 1.5f, -6.75f}, {2.2f, 3, 0.5f}},
                                                 {"WallN", {0, 1.5f, 6.75f}, {2.2f, 3, 0.5f}}},
                                    true, R"("cell_size": 0.1)")));
    step();
    const Vec3 south{0, 0, -5}, north{0, 0, 5};
    int a = add(south), b = add(north);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(nav().set_target(a, north));
    ASSERT_TRUE(nav().set_target(b, south));
    // Alone the 10 m take under 3.5 s.
    EXPECT_TRUE(run_until_arrived({a, b}, 10));
    EXPECT_NEAR(nav().agent_position(a).z, north.z, 0.5f);
    EXPECT_NEAR(nav().agent_position(b).z, south.z, 0.5f);
}

// An agent held in place plans again after 2 s without progress.
TEST_F(NavCrowdTest, AStalledAgentPlansAgain) {
    int a = add({-8, 0, -8});
    ASSERT_TRUE(nav().set_target(a, {8, 0, -8}));
    nav().set_max_speed(a, 0);
    step(int(1.9 * 60));
    EXPECT_EQ(nav().agent_stalls(a), 0);
    step(int(0.2 * 60));
    EXPECT_EQ(nav().agent_stalls(a), 1);
    nav().set_max_speed(a, 3.5f);
    EXPECT_TRUE(run_until_arrived({a}, 8));
    EXPECT_EQ(nav().agent_stalls(a), 1);
}

TEST_F(NavCrowdTest, StopAndSpeed) {
    int a = add({-8, 0, -8});
    EXPECT_TRUE(nav().agent_arrived(a, 0.1f));  // no target: nothing to walk to
    nav().set_target(a, {8, 0, -8});
    EXPECT_FALSE(nav().agent_arrived(a, 0.5f));
    // Sixty frames are one second: from x = -8 at 3.5 m/s an agent gets to -4.5 at most. The
    // bounds ask for at least 2 m and allow 0.1 m of slack.
    step(60);
    Vec3 after_one_second = nav().agent_position(a);
    EXPECT_GT(after_one_second.x, -6.0f);  // walking at up to 3.5 m/s
    EXPECT_LT(after_one_second.x, -4.4f);
    EXPECT_GT(engine::length(nav().agent_velocity(a)), 1.0f);
    nav().stop(a);
    step(60);  // it slows down and stands
    Vec3 stopped = nav().agent_position(a);
    step(30);
    EXPECT_LT(engine::distance(nav().agent_position(a), stopped), 0.01f);
    nav().set_max_speed(a, 1.0f);
    nav().set_target(a, {8, 0, -8});
    // Two seconds at the new 1 m/s give at most 2 m, within the 2.2 m bound; the old speed could
    // have covered 7 m.
    step(120);
    EXPECT_LT(nav().agent_position(a).x - stopped.x, 2.2f);
}

TEST_F(NavCrowdTest, TimeScaleZeroFreezesAgents) {
    int a = add({-8, 0, -8});
    nav().set_target(a, {8, 0, 8});
    step(20);
    world->time.time_scale = 0;
    Vec3 frozen = nav().agent_position(a);
    step(60);
    // Compared exactly, as a frozen agent must not drift even slightly over the 60 frames.
    EXPECT_EQ(nav().agent_position(a), frozen);
    world->time.time_scale = 1;
    step(10);
    EXPECT_NE(nav().agent_position(a), frozen);
}

TEST_F(NavCrowdTest, TeleportKeepsTheTarget) {
    int a = add({-8, 0, -8});
    nav().set_target(a, {-8, 0, 8});
    nav().teleport(a, {-8, 0, 4});
    EXPECT_NEAR(nav().agent_position(a).z, 4, 0.01f);
    // From z = 4 the remaining 4 m take little over a second. The full 16 m from the start would
    // need more than 4 s, so the 3 s limit holds only if the walk goes on from the new place.
    EXPECT_TRUE(run_until_arrived({a}, 3));
}

TEST_F(NavCrowdTest, RemovedAgentsIdIsStaleEvenWhenItsSlotIsReused) {
    int a = add({-8, 0, -8});
    nav().remove_agent(a);
    int b = add({5, 0, -5});
    ASSERT_GE(b, 0);
    // The new agent may take over the freed slot, yet its id must differ, or a holder of the old
    // id would steer the wrong agent.
    EXPECT_NE(a, b);
    EXPECT_FALSE(nav().agent_valid(a));
    EXPECT_TRUE(nav().agent_valid(b));
    // Every call on the stale id leaves the new agent alone.
    EXPECT_FALSE(nav().set_target(a, {0, 0, 5}));
    nav().teleport(a, {0, 0, 5});
    nav().remove_agent(a);
    EXPECT_TRUE(nav().agent_valid(b));
    EXPECT_NEAR(nav().agent_position(b).x, 5, 0.01f);
    // A stale id reads as the zero vector, so a caller that needs a real position has to ask
    // agent_valid first.
    EXPECT_EQ(nav().agent_position(a), Vec3{});
    EXPECT_FALSE(nav().agent_valid(-1));
    EXPECT_FALSE(nav().agent_valid(0));
}

TEST_F(NavCrowdTest, CrowdHoldsUpToItsCapacity) {
    std::vector<int> agents;
    for (int i = 0; i < Navigation::max_agents; ++i) {
        // Rows of 16 with 1.1 m between agents, more than their 0.8 m width, so none overlap at
        // the start. Agent 17 is in column 1, row 1, at (-7.9, -7.9).
        int a = add({-9 + float(i % 16) * 1.1f, 0, -9 + float(i / 16) * 1.1f});
        ASSERT_GE(a, 0) << i;
        agents.push_back(a);
    }
    // A full crowd refuses a newcomer with -1, and the count at the end shows that nobody was
    // pushed out for it.
    EXPECT_EQ(add({0, 0, -5}), -1);
    for (int a : agents) nav().set_target(a, {-5, 0, 5});
    step(30);  // a packed crowd moves without trouble
    EXPECT_EQ(nav().agent_count(), Navigation::max_agents);
}

TEST_F(NavCrowdTest, AgentsOfASurfaceThatGoesAwayAreDropped) {
    int a = add({-8, 0, -8});
    nav().set_target(a, {8, 0, 8});
    step(5);
    uint32_t generation = nav().surface_generation();
    object("Arena").set_active(false);
    // No frame is stepped after switching the surface off, so the loss must take effect at once.
    // The changed generation lets holders of ids notice it.
    EXPECT_FALSE(nav().ready());
    EXPECT_NE(nav().surface_generation(), generation);
    EXPECT_FALSE(nav().agent_valid(a));
    nav().set_target(a, {0, 0, 5});
    nav().stop(a);
    EXPECT_FALSE(nav().agent_arrived(a, 1));
    step(5);

    // Back again: the old id stays stale, new agents walk.
    object("Arena").set_active(true);
    ASSERT_TRUE(nav().ready());
    // The same surface returning does not revive old ids, so agents have to be added again.
    EXPECT_FALSE(nav().agent_valid(a));
    int b = add({-8, 0, -8});
    EXPECT_TRUE(nav().agent_valid(b));
    EXPECT_FALSE(nav().agent_valid(a));

    // The scene goes: the same.
    load_text(R"({"objects": [{"name": "Empty"}]})");
    EXPECT_FALSE(nav().ready());
    EXPECT_FALSE(nav().agent_valid(b));
    nav().remove_agent(b);
    step(5);
    EXPECT_FALSE(logged_fault());
}

TEST_F(NavCrowdTest, TheLastActiveSurfaceIsInUse) {
    // The second floor lies around x = 100, away from the first, so a point found there can only
    // come from the second surface.
    load_text(scene_of(arena_object("First", arena_boxes()) + ",\n" +
                       arena_object("Second", {{"Floor", {100, 0, 0}, {10, 0.2f, 10}}}, false)));
    EXPECT_EQ(nav().surface_name(), "First");
    int a = add({0, 0, -5});
    EXPECT_GE(a, 0);
    object("Second").set_active(true);
    EXPECT_EQ(nav().surface_name(), "Second");
    // Switching surfaces drops the agents of the previous one, even though that surface is still
    // active.
    EXPECT_FALSE(nav().agent_valid(a));
    Vec3 p;
    EXPECT_TRUE(nav().nearest_point({100, 0, 0}, p));
    // With the later surface gone, the earlier one that stayed active takes over again.
    object("Second").set_active(false);
    EXPECT_EQ(nav().surface_name(), "First");
    EXPECT_TRUE(nav().nearest_point({0, 0, -5}, p));
}

}  // namespace
}  // namespace fpskit
