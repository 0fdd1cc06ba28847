// A soldier's death and the kill camera: onDie first (the mission controller
// counts the kill), then, only at pack counter 4 and for the player's kill
// within the chance, the kill camera for 2 s of scaled time with slow motion.
#include "engine/core/random.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/core/slow_motion.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

// Kills the fixture's target with plain hits and reads the outcome from the mission controller's
// counters, the HUD objects' active state, the slow-motion service and the log. SetUp loads the
// scene afresh, so a test that loops over cases calls it again at the top of each pass. A kill's
// report raises the pack counter before the camera is decided, which is why tests set it one below
// the value they want. The camera's length is measured in world time, which runs slow while slow
// motion is on.
class DamageKillCameraTest : public KitTest {
protected:
    void SetUp() override {
        start();
        handler = game::LevelHandler::_instance.get();
        ASSERT_NE(handler, nullptr);
        target->hit_points = 50;
    }
    // The target has 50 hit points, so one call with 80 damage kills it; a second call is a hit on
    // the dead.
    void kill(bool by_player) {
        Hit hit;
        hit.damage = 80;
        hit.by_player = by_player;
        target->take_hit(hit);
    }
    bool kill_camera() { return active("Hud/EnemyCam"); }
    bool crosshair() { return active("Hud/Crosshair"); }
    bool slow_motion() { return world->service<SlowMotion>().running(); }
    // Steps frames until `seconds` of scaled time have passed.
    void step_scaled(double seconds) {
        // The end is set in world time, not as a frame count, because slow motion makes each frame
        // add less of it. The loop may overshoot by up to one frame.
        double until = world->time.time + seconds;
        while (world->time.time < until) step();
    }
    game::LevelHandler* handler = nullptr;
};

TEST_F(DamageKillCameraTest, ThePlayersKillAtPackCounterFourShowsTheKillCameraForTwoScaledSeconds) {
    for (bool body_removed : {false, true}) {
        SCOPED_TRACE(body_removed ? "body removed meanwhile" : "body stays");
        SetUp();
        handler->pack_counter = 3;  // the kill's report makes it 4
        kill(true);
        EXPECT_EQ(handler->pack_counter, 4);
        EXPECT_TRUE(kill_camera());
        EXPECT_FALSE(crosshair());
        EXPECT_TRUE(slow_motion());
        // The camera's end must not depend on the body, so the checks below are the same whether
        // it is gone or not.
        if (body_removed) object("Target").destroy();
        step_scaled(1.9);
        EXPECT_TRUE(kill_camera());
        EXPECT_GT(world->time.unscaled_time, 0);
        // 1.9 + 0.15 = 2.05 s, just past the camera's 2 s.
        step_scaled(0.15);
        EXPECT_FALSE(kill_camera());
        EXPECT_TRUE(crosshair());
        EXPECT_FALSE(logged_fault());
    }
}

TEST_F(DamageKillCameraTest, TheWorldsFightersHearEveryHitAndTheDeathAfterTheBodyFalls) {
    std::vector<std::string> heard;
    auto& fighters = world->service<Combatants>();
    // All three handlers write to one list, so the order between the target's own signal and the
    // world's is checked too.
    target->died.subscribe([&](const Hit&) { heard.push_back("died"); });
    fighters.hurt.subscribe([&](Damageable& d, const Hit& h) {
        EXPECT_EQ(&d, target);
        heard.push_back("hurt " + std::to_string(int(h.damage)));
    });
    fighters.fallen.subscribe([&](Damageable& d, const Hit& h) {
        EXPECT_EQ(&d, target);
        EXPECT_TRUE(h.by_player);
        heard.push_back("fallen " + std::to_string(int(h.damage)));
    });
    Hit graze;
    // 50 - 20 leaves 30 hit points, so this hit is heard as hurt only; the next one, 80, kills.
    graze.damage = 20;
    target->take_hit(graze);
    kill(true);
    kill(true);  // the dead take no hits
    EXPECT_EQ(heard, (std::vector<std::string>{"hurt 20", "hurt 80", "died", "fallen 80"}));
}

TEST_F(DamageKillCameraTest, AnyOtherKillShowsNothingAndOtherCountersDrawNoNumber) {
    struct Case {
        int counter_before;  // the kill's report adds one
        bool by_player;
        bool draws;
    };
    // The first four rows bring the counter to 1, 3, 5 and 6, never 4. The last reaches 4, but by
    // a soldier's kill.
    const Case cases[] = {{0, true, false}, {2, true, false}, {4, true, false},
                          {5, true, false}, {3, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.counter_before << (c.by_player ? " player" : " soldier"));
        SetUp();
        handler->pack_counter = c.counter_before;
        // A copy of the shared generator. If the kill draws nothing, both give the same next
        // number.
        engine::Random before = engine::random();
        kill(c.by_player);
        if (!c.draws) {
            EXPECT_EQ(engine::random().next_u32(), before.next_u32());
        }
        EXPECT_FALSE(kill_camera());
        EXPECT_TRUE(crosshair());
        EXPECT_FALSE(slow_motion());
        EXPECT_FALSE(target->alive());
    }
}

TEST_F(DamageKillCameraTest, AHitAfterTheDeathReportsNothing) {
    int died = 0;
    target->died.subscribe([&](const Hit&) { ++died; });
    int killed_before = handler->totalkilled;
    kill(true);
    kill(true);
    step();
    kill(false);
    EXPECT_EQ(handler->totalkilled, killed_before + 1);  // onDie once
    EXPECT_EQ(died, 1);
}

TEST_F(DamageKillCameraTest, AnUnassignedKillCameraOrCrosshairIsOneFaultAndTheRestGoesOn) {
    for (bool camera_missing : {true, false}) {
        SCOPED_TRACE(camera_missing ? "no kill camera" : "no crosshair");
        SetUp();
        // Faults are counted per pass, so the log starts empty.
        log.clear();
        (camera_missing ? target->enemycam : target->crosshair) = nullptr;
        handler->pack_counter = 3;
        kill(true);
        EXPECT_EQ(logged_count("Fault in CharacterDamage"), 1u);
        EXPECT_TRUE(slow_motion());
        if (camera_missing) {
            EXPECT_FALSE(crosshair());
        } else {
            EXPECT_TRUE(kill_camera());
        }
        // Past the 2 s the camera's end also meets the missing link, and must not log a second
        // fault.
        step_scaled(2.1);
        EXPECT_TRUE(crosshair());
        EXPECT_FALSE(kill_camera());
        EXPECT_EQ(logged_count("Fault in"), 1u);
        step();  // the game goes on
    }
}

TEST_F(DamageKillCameraTest, WithoutAMissionControllerThereIsNoKillCamera) {
    // Only the static link is cleared; `handler` still points at the controller, so its counters
    // can be read.
    game::LevelHandler::_instance = nullptr;
    handler->pack_counter = 3;
    int killed_before = handler->totalkilled;
    kill(true);
    step(5);
    EXPECT_EQ(handler->totalkilled, killed_before + 1);  // onDie still reports
    EXPECT_FALSE(kill_camera());
    EXPECT_FALSE(slow_motion());
    EXPECT_FALSE(logged_fault());
}

TEST_F(DamageKillCameraTest, TheBodyGoesAfterItsTime) {
    target->remove_after = 1;
    kill(true);
    step_seconds(0.9);
    EXPECT_NE(world->find("Target"), nullptr);
    step_seconds(0.2);
    EXPECT_EQ(world->find("Target"), nullptr);
}

TEST_F(DamageKillCameraTest, WithoutItsOwnLinksTheScenesKitSceneServes) {
    // With both links empty, the HUD objects can be reached only through the KitScene added below.
    target->enemycam = nullptr;
    target->crosshair = nullptr;
    KitScene& links = object("Hud").add_component<KitScene>();
    links.enemycam = &object("Hud/EnemyCam");
    links.crosshair = &object("Hud/Crosshair");
    handler->pack_counter = 3;
    kill(true);
    EXPECT_TRUE(kill_camera());
    EXPECT_FALSE(crosshair());
    step_scaled(2.05);
    EXPECT_FALSE(kill_camera());
    EXPECT_TRUE(crosshair());
    EXPECT_FALSE(logged_fault());
}

}  // namespace
}  // namespace fpskit::testing
