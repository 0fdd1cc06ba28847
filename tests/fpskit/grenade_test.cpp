// Grenades on small arenas: the blast by distance and behind walls, the flight
// and its shown arc, soldiers throwing at a fighter in cover (one per pack in
// the air) and running from one that lands near, and a grenade kill reported
// as any kill is.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_arena.h"
#include "engine/settings/stored_settings.h"
#include "platform/input/input.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/grenades/grenade_blast.h"
#include "platform/fpskit/grenades/grenade_thrower.h"
#include "platform/fpskit/grenades/grenades.h"
#include "weapon_fixture.h"

namespace fpskit {
namespace {

using engine::Vec3;
using testing::ArenaTarget;

// Lets grenades go through the world's Grenades service on small arenas, steps frames until a
// blast or a throw, then reads the result from targets and soldiers. A second fixture further down
// uses the weapon tests' scene, where held input passes through a GrenadeThrower into the same
// service. Stored settings outlive a world, and one test changes the difficulty there, so they are
// cleared before and after each test. Tests that load several arenas fetch their components again
// after each load and compare blasts with a count read before the drop.
class GrenadeTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    GrenadeTest() { engine::stored_settings().delete_all(); }
    ~GrenadeTest() override { engine::stored_settings().delete_all(); }

    // The comma before `objects` is added only when there are any, since a trailing one would
    // break the JSON array.
    void arena(const std::string& objects, const std::string& walls = "") {
        load_text(R"({"objects": [)" + testing::arena_json(walls) + (objects.empty() ? "" : ",") +
                  objects + "]}");
        step();
    }
    Grenades& grenades() { return world->service<Grenades>(); }
    // A grenade of `side` let go (no speed) at `at`.
    void drop(Vec3 at, Side side) {
        GrenadeThrow t;
        t.from = at;
        t.side = side;
        // A failed ASSERT leaves only this helper; the calling test goes on with no grenade in the
        // air.
        ASSERT_TRUE(grenades().launch(t));
    }
    // Returns the world time that passed. Running out of time is no failure here, so callers check
    // the condition again afterwards.
    template <typename F>
    double step_until(double seconds, F done) {
        double start = world->time.time;
        while (world->time.time - start < seconds && !done()) step();
        return world->time.time - start;
    }
};

TEST_F(GrenadeTest, TheBlastHurtsByDistanceInTheOpenAndNothingBehindAWall) {
    struct Case {
        float distance;
        bool wall;
        bool hurt;
    } cases[] = {{1.5f, false, true}, {4.0f, false, true}, {6.0f, false, true},
                 {8.5f, false, false}, {3.0f, true, false}};
    // Starts above any possible loss so that the first row passes. The rows that hurt must stay
    // ordered from near to far, as each is compared with the one before.
    float last_loss = 1e9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m" + (c.wall ? " behind a wall" : " in the open"));
        // The wall stands halfway, at z = 1.5 for the target at 3 m, and reaches from the floor to
        // 3 m up. That target is nearer than two that are hurt in the open, so only the wall can
        // spare it.
        arena(testing::target_json("Player", "Friendly", 0, c.distance),
              c.wall ? testing::box_json("Wall", {0, 1.5f, c.distance * 0.5f, 8, 3, 0.4f}) : "");
        ArenaTarget& t = component<ArenaTarget>("Player");
        const int before = grenades().blasts();
        drop({0, 0.3f, 0}, Side::Enemy);
        step_until(3.0, [&] { return grenades().blasts() > before; });
        ASSERT_EQ(grenades().blasts(), before + 1);
        const float loss = 1000 - t.hit_points;
        // The nearest zone: the body's middle, 0.9 up, from a point lying on the floor.
        const Vec3 zone{0, 0.9f, c.distance};
        const Vec3 point{0, grenade_radius + 0.15f, 0};
        // The damage falls in a straight line from full at the blast's point to nothing at its
        // radius; at half the radius it is half.
        const float expected = grenades().damage * (1 - engine::length(zone - point) / grenades().radius);
        if (c.hurt) {
            EXPECT_NEAR(loss, expected, 3.0f);
            EXPECT_LT(loss, last_loss);  // farther, less
            last_loss = loss;
        } else {
            EXPECT_EQ(loss, 0);
            EXPECT_EQ(t.hits, 0);
        }
    }
}

TEST_F(GrenadeTest, ItSparesItsThrowersSideAndNeverHitsTwice) {
    // Both stand 2 m from the grenade, on opposite sides of it, so only their side can explain a
    // different result.
    arena(testing::target_json("Mate", "Enemy", 0, 2) + "," +
          testing::target_json("Player", "Friendly", 0, -2));
    drop({0, 0.3f, 0}, Side::Enemy);
    step_seconds(3.0);
    EXPECT_EQ(component<ArenaTarget>("Mate").hits, 0);
    EXPECT_EQ(component<ArenaTarget>("Player").hits, 1);
    EXPECT_EQ(grenades().in_air_count(), 0);
}

TEST_F(GrenadeTest, AThrownGrenadeBouncesOnTheFloorComesToRestAndFollowsItsShownArc) {
    // The wall is 0.4 thick around z = 9, so its near face is at 8.8, the limit checked after the
    // flight.
    arena("", testing::box_json("Wall", {0, 2, 9, 8, 4, 0.4f}));
    Flight start;
    start.position = {0, 1.5f, 0};
    start.velocity = {0, 2, 12};
    std::array<Vec3, 90> arc{};
    const size_t n = predict_arc(*world, start, nullptr, arc, 1);
    GrenadeThrow t;
    t.from = start.position;
    t.velocity = start.velocity;
    ASSERT_TRUE(grenades().launch(t));
    // Stepped at the flight's own rate, the grenade is where the arc said.
    ASSERT_GT(n, 60u);
    for (size_t i = 1; i < 60; ++i) {
        // One frame is exactly one flight step, so after i frames the grenade should be at arc[i];
        // with another frame length it would fall between the points.
        world->step_frame(flight_step);
        EXPECT_NEAR(engine::length(grenades().live()[0].flight.position - arc[i]), 0, 0.01f) << i;
    }
    const Flight& f = grenades().live()[0].flight;
    EXPECT_TRUE(f.bounced);
    EXPECT_LT(f.position.z, 8.8f);  // the wall turned it back
    step_seconds(1.0);
    EXPECT_GE(f.position.y, 0.0f);  // on the floor, not through it
}

TEST_F(GrenadeTest, ASoldierLobsAGrenadeAtAFighterInCoverAndOnlyOneOfItsPackIsInTheAir) {
    // Two soldiers of one pack see the fighter; then a wall comes up between them.
    arena(R"({"name": "Pack", "children": [)" + testing::soldier_json("A", "Enemy", -1, 0, 0) + "," +
              testing::soldier_json("B", "Enemy", 1, 0, 0) + "]}," +
              testing::target_json("Player", "Friendly", 0, 16),
          R"({"name": "Cover", "active": false, "position": [0, 1.5, 13], "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 0.4]}}]})");
    // Both soldiers must have seen the fighter before the cover comes up, or they would have no
    // known place to throw at.
    step_until(3.0, [&] { return component<Soldier>("Pack/A").target_visible() &&
                                  component<Soldier>("Pack/B").target_visible(); });
    object("Map/Cover").set_active(true);
    int most_in_air = 0;
    bool landed_near = false;
    double first_throw = -1;
    // The state is sampled every frame, because a grenade in the air or a bounce near the fighter
    // can be gone by the end of the 6 s.
    for (double t = 0; t < 6.0; t += frame_time) {
        step();
        most_in_air = std::max(most_in_air, grenades().in_air_count());
        if (grenades().in_air_count() > 0 && first_throw < 0) first_throw = world->time.time;
        // Near means within the blast's radius of the fighter at z = 16, measured along the floor
        // and only after a bounce.
        for (const LiveGrenade& g : grenades().live())
            if (g.live && g.flight.bounced &&
                std::hypot(g.flight.position.x, g.flight.position.z - 16) < grenades().radius)
                landed_near = true;
    }
    const int thrown = component<Soldier>("Pack/A").grenades_thrown() +
                       component<Soldier>("Pack/B").grenades_thrown();
    EXPECT_GE(thrown, 1);
    // Exactly 1 says both that a grenade was seen in the air and that two never were at once,
    // though more may be thrown one after another.
    EXPECT_EQ(most_in_air, 1);
    EXPECT_TRUE(landed_near);
    EXPECT_LT(component<ArenaTarget>("Player").hit_points, 1000);  // the blast reached it
}

TEST_F(GrenadeTest, TheDifficultySetsHowLongAFighterStaysInCoverBeforeTheGrenade) {
    for (int d : {0, 1, 2}) {
        SCOPED_TRACE(d);
        // Stored before the arena loads, so the soldier runs under this difficulty from its first
        // frame.
        engine::stored_settings().set_int(difficulty_key, d);
        arena(testing::soldier_json("S", "Enemy", 0, 0, 0) + "," +
                  testing::target_json("Player", "Friendly", 0, 16),
              R"({"name": "Cover", "active": false, "position": [0, 1.5, 13], "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 0.4]}}]})");
        Soldier& s = component<Soldier>("S");
        step_until(3.0, [&] { return s.target_visible(); });
        ASSERT_TRUE(s.target_visible());
        object("Map/Cover").set_active(true);
        // The wait is measured from the moment the cover appears, not from the first sight of the
        // fighter.
        const double hidden = world->time.time;
        step_until(4.0, [&] { return s.grenades_thrown() > 0; });
        ASSERT_EQ(s.grenades_thrown(), 1);
        const double waited = world->time.time - hidden;
        const float after = skill_profile(Difficulty(d)).grenade_after;
        EXPECT_GE(waited, after);
        // The throw may come later than the profile's time by half a second, one sight period and
        // two frames, but never earlier.
        EXPECT_LE(waited, after + 0.5 + Soldier::sight_period + 2 * frame_time);
    }
}

TEST_F(GrenadeTest, SoldiersOfBothSidesRunFromAGrenadeThatLandsNearAndLiveThroughIt) {
    for (const char* side : {"Enemy", "Friendly"}) {
        SCOPED_TRACE(side);
        arena(testing::soldier_json("S", side, 0, 0, 0));
        Soldier& s = component<Soldier>("S");
        // The grenade must come from the other side, since a soldier stays put for one of its own.
        const Side other = std::string(side) == "Enemy" ? Side::Friendly : Side::Enemy;
        const int before = grenades().blasts();
        // About 1.4 m from the soldier at the origin, on the floor diagonal.
        drop({1.0f, 0.4f, 1.0f}, other);
        step_until(1.0, [&] { return s.fleeing(); });
        EXPECT_TRUE(s.fleeing());
        step_until(3.0, [&] { return grenades().blasts() > before; });
        const Vec3 at = object("S").transform().position();
        // The soldier need not be fully clear of the blast: up to 1 m inside the radius is
        // accepted, where little damage is left, so the next check allows a small loss.
        EXPECT_GT(std::hypot(at.x - 1.0f, at.z - 1.0f), grenades().radius - 1.0f);
        EXPECT_GT(component<CharacterDamage>("S").hit_points, 60);
        EXPECT_FALSE(s.dead());
    }
}

TEST_F(GrenadeTest, ASoldierStaysPutForAGrenadeOfItsOwnSideOrOneThatLandsFarAway) {
    // The first grenade is near but of the soldier's own side, the second is the other side's but
    // 20 m away. Each case has just one reason not to run.
    for (Vec3 at : {Vec3{1, 0.4f, 1}, Vec3{0, 0.4f, 20}}) {
        arena(testing::soldier_json("S", "Enemy", 0, 0, 0));
        drop(at, at.z > 10 ? Side::Friendly : Side::Enemy);
        // Longer than the 1 s within which a soldier must start running in the test above.
        step_seconds(1.5);
        EXPECT_FALSE(component<Soldier>("S").fleeing());
    }
}

// The player's throw in the gameplay scene of the weapon tests.
class PlayerGrenadeTest : public testing::KitTest {
protected:
    // Adds what the weapon scene lacks for a throw: a floor whose top is at y = 0 (1 thick,
    // centred at -0.5), and a thrower on the shooter with its input and eye linked by hand.
    void SetUp() override {
        start();
        engine::SceneObject& floor = world->create_object("Floor");
        floor.transform().set_position({0, -0.5f, 0});
        floor.add_component<engine::BoxCollider>().size = {60, 1, 60};
        thrower = &object("Shooter").add_component<GrenadeThrower>();
        thrower->input = input;
        thrower->eye = &object("Shooter/Eye").transform();
        step();
    }
    template <typename F>
    void step_until(double seconds, F done) {
        double start = world->time.time;
        while (world->time.time - start < seconds && !done()) step();
    }
    // Injects the held button for `frames` frames and steps exactly those, so the caller's next
    // step() is the first with the button up, which is the throw.
    void hold_grenade(int frames) {
        input->injected.state = InputState{};
        input->injected.state.grenade = true;
        input->injected.frames = frames;
        step(frames);
    }
    GrenadeThrower* thrower = nullptr;
};

TEST_F(PlayerGrenadeTest, HoldingShowsTheArcLettingGoThrowsOneAndTwoAreCarried) {
    EXPECT_EQ(thrower->count, 2);
    hold_grenade(5);
    EXPECT_TRUE(thrower->aiming());
    EXPECT_GT(thrower->arc_size(), 5u);
    EXPECT_EQ(world->service<Grenades>().in_air_count(), 0);
    step();  // let go
    EXPECT_FALSE(thrower->aiming());
    EXPECT_EQ(thrower->count, 1);
    EXPECT_EQ(world->service<Grenades>().in_air_count(), 1);
    // One grenade is left after the first throw. The first pass spends it and the second finds
    // none, so the total stays 2 instead of 3.
    for (int i = 0; i < 2; ++i) {
        hold_grenade(3);
        step();
    }
    EXPECT_EQ(thrower->count, 0);
    EXPECT_EQ(thrower->thrown(), 2);
}

TEST_F(PlayerGrenadeTest, TheKeyAndTheGamepadButtonAimWhileHeldAndThrowWhenLetGo) {
    using platform::input::Input;
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad" : "key");
        SetUp();
        // Goes through the real input devices, not the injected state the other tests use, so the
        // bindings are covered as well.
        auto hold = [&](bool down) {
            if (pad) {
                Input::instance().gamepad().set_connected(true);
                Input::instance().gamepad().set_button(platform::input::PadButton::DpadUp, down);
            } else {
                Input::instance().key_event(platform::input::Key::G, down);
            }
        };
        hold(true);
        step(3);
        EXPECT_TRUE(thrower->aiming());
        EXPECT_EQ(thrower->thrown(), 0);
        hold(false);
        step(2);
        EXPECT_FALSE(thrower->aiming());
        EXPECT_EQ(thrower->thrown(), 1);
        // The input is one shared instance; without a reset the connected gamepad would carry over
        // into later tests.
        Input::instance().reset();
    }
}

TEST_F(PlayerGrenadeTest, AGrenadeKillIsReportedAsAnyKillWithTheKillCamera) {
    auto* handler = game::LevelHandler::_instance.get();
    ASSERT_NE(handler, nullptr);
    handler->pack_counter = 3;  // the kill's report makes it 4
    // Few enough hit points for a single blast to kill even at some distance from the target.
    target->hit_points = 40;
    const int killed_before = handler->totalkilled;
    hold_grenade(2);
    step();
    step_until(3.0, [&] { return !target->alive(); });
    EXPECT_FALSE(target->alive());
    EXPECT_EQ(handler->totalkilled, killed_before + 1);
    EXPECT_EQ(handler->pack_counter, 4);
    EXPECT_TRUE(active("Hud/EnemyCam"));  // the player's kill, as with the rifle
    EXPECT_TRUE(target->last_hit().by_player);
    // A hit after the death reports nothing again.
    world->service<Grenades>().launch({target->transform().position() + Vec3{0, 0.3f, 0}, {},
                                       Side::Friendly, &object("Shooter"), true, -1});
    // Long enough for the second grenade, let go just above the body, to go off; the kill count
    // must not move.
    step_seconds(3.0);
    EXPECT_EQ(handler->totalkilled, killed_before + 1);
}

}  // namespace
}  // namespace fpskit
