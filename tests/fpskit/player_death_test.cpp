// The kit's player hurt and killed: the damage flash and indicator call, the
// death's reports in order, the fade to black and the reload, and the
// level-failed panel halting that reload.
#include "engine/data/registry.h"
#include "engine/data/scenes.h"
#include "engine/ui/image.h"
#include "player_arena.h"
#include "platform/fpskit/core/slow_motion.h"

namespace fpskit::testing {

// Stands in for the game's direction indicator glue: counts its "show" calls.
class ShotFromHere : public engine::Behaviour {
public:
    // Stays 0 unless the operation is called on this very object, so it tells which shooter's
    // indicator was used.
    int shown = 0;
    void show() { ++shown; }
};

}  // namespace fpskit::testing

namespace fpskit::testing {
// Registers the class and its operation by name. The player's `damage_indicator_type` field holds
// only the text "ShotFromHere", so that string and "show" must match what the player looks up.
ENGINE_TYPE(fpskit::testing::ShotFromHere, "ShotFromHere") {
    t.operation("show", &fpskit::testing::ShotFromHere::show);
}
}  // namespace fpskit::testing

namespace fpskit::testing {
namespace {

using PlayerDeathTest = engine::testing::WithTypes<PlayerTest, ShotFromHere>;

// The object must carry an Image: the pointer is used unchecked.
float alpha(engine::SceneObject& o) { return o.get_component<engine::Image>()->color.a; }

// The flash is brightest right after the hit, is already weaker 0.1 seconds later, and must be
// exactly 0 after 1.1 seconds, not merely faint.
TEST_F(PlayerDeathTest, AHitTakesHitPointsFlashesAndFades) {
    start();
    int heard = 0;
    player().damaged.subscribe([&](const Hit& h) { heard += int(h.damage); });
    hurt(20);
    EXPECT_FLOAT_EQ(player().hit_points, 80);
    EXPECT_EQ(heard, 20);
    float flash = alpha(object("HUD/DamageFlash"));
    EXPECT_GT(flash, 0.3f);
    EXPECT_LE(flash, 0.6f);
    step_seconds(0.1);
    EXPECT_LT(alpha(object("HUD/DamageFlash")), flash);
    step_seconds(1.0);
    EXPECT_EQ(alpha(object("HUD/DamageFlash")), 0.0f);
    EXPECT_TRUE(player().alive());
}

// Three hits give one call: only the first shooter has the component, the second lacks it, and the
// third hit has no shooter at all.
TEST_F(PlayerDeathTest, AShootersIndicatorIsShownThroughItsRegisteredOperation) {
    start(false, R"(, "damage_indicator_type": "ShotFromHere")");
    engine::SceneObject& shooter = world->create_object("Shooter");
    auto& indicator = shooter.add_component<ShotFromHere>();
    engine::SceneObject& bare = world->create_object("Bare");
    hurt(5, &shooter);
    hurt(5, &bare);  // no indicator there: nothing happens
    hurt(5);         // from the world
    EXPECT_EQ(indicator.shown, 1);
    EXPECT_FALSE(logged_fault());
}

TEST_F(PlayerDeathTest, AnIndicatorTypeWithoutTheOperationIsReportedOnceAtStart) {
    start(false, R"(, "damage_indicator_type": "NoSuchType")");
    // Counted before any hit, so the report comes from the start and not from the first wound.
    EXPECT_EQ(logged_count("hits do not point the damage indicator"), 1u);
    hurt(5, &world->create_object("Shooter"));
    EXPECT_FALSE(logged_fault());
}

// The second hit of 60 kills, since the first leaves 40. Slow motion must end with the death
// itself: the time scale is checked before another frame runs.
TEST_F(PlayerDeathTest, DeathReportsOnceInOrderAndEndsTheSlowMotion) {
    start(true);
    world->service<SlowMotion>().start(5.0f);
    hurt(60);
    hurt(60);
    EXPECT_FALSE(player().alive());
    EXPECT_FALSE(input().reading);
    EXPECT_FALSE(world->service<SlowMotion>().running());
    EXPECT_EQ(world->time.time_scale, 1.0f);
    hurt(60);  // the dead ignore hits
    step();
    EXPECT_EQ(logged_count("Player Is Dead Hahahha"), 1u);
    EXPECT_EQ(logged_count("Wafaat pa gaya Player :P"), 1u);
    // `line_of` gives the line count for a missing text, so the counts above are needed to prove
    // that both lines exist.
    EXPECT_LT(line_of("Player Is Dead Hahahha"), line_of("Wafaat pa gaya Player :P"));
    EXPECT_TRUE(object("HUD/Fade").active_self());
}

// Listeners get the hit's full damage, 80, though only 70 hit points were left. By the time
// `fallen` is heard the player already counts as dead.
TEST_F(PlayerDeathTest, TheWorldsFightersHearEveryHitAndTheDeathWithTheKillingHit) {
    start();
    std::vector<float> hurt_by;
    std::vector<float> fallen_by;
    auto& fighters = world->service<Combatants>();
    fighters.hurt.subscribe([&](Damageable& d, const Hit& h) {
        EXPECT_EQ(&d, &player());
        hurt_by.push_back(h.damage);
    });
    fighters.fallen.subscribe([&](Damageable& d, const Hit& h) {
        EXPECT_EQ(&d, &player());
        EXPECT_FALSE(player().alive());
        fallen_by.push_back(h.damage);
    });
    hurt(30);
    hurt(80);
    hurt(10);  // the dead ignore hits
    EXPECT_EQ(hurt_by, (std::vector<float>{30, 80}));
    EXPECT_EQ(fallen_by, (std::vector<float>{80}));
}

TEST_F(PlayerDeathTest, TheFadeRunsOverItsTimeThenTheSceneReloadsByName) {
    start();
    hurt(100);
    // Half black after 0.6 seconds means a fade of 1.2. The next checks stand on either side of
    // its end: 1.18 seconds, no reload yet; 1.28, reloaded. The load made by `start` is the first
    // of the two counted.
    step_seconds(0.6);
    EXPECT_NEAR(alpha(object("HUD/Fade")), 0.5f, 0.03f);
    step_seconds(0.58);
    EXPECT_EQ(scene_loads(), 1u);
    EXPECT_LT(alpha(object("HUD/Fade")), 1.0f);
    step_seconds(0.1);
    EXPECT_EQ(scene_loads(), 2u);
    EXPECT_EQ(engine::scenes(*world).scene_name(), "PlayerArena");
    EXPECT_FLOAT_EQ(player().hit_points, 100);
    EXPECT_TRUE(input().reading);
    EXPECT_FALSE(object("HUD/Fade").active_self());
}

// The panel comes about 1 second after the death, before the 1.2 second fade is over, and sets the
// time scale to 0. The fade therefore stops at roughly 1.0 / 1.2 = 0.83, and five more seconds of
// stepping neither darken it nor reload the scene.
TEST_F(PlayerDeathTest, TheLevelFailedPanelHaltsTheFadeAndNoReloadHappensBehindIt) {
    start(true);
    hurt(100);
    step_seconds(0.95);
    EXPECT_FALSE(object("Canvas/LevelFailed").active_self());
    step_seconds(0.1);
    EXPECT_TRUE(object("Canvas/LevelFailed").active_self());
    EXPECT_EQ(world->time.time_scale, 0.0f);
    float halted = alpha(object("HUD/Fade"));
    EXPECT_GT(halted, 0.7f);
    EXPECT_LT(halted, 0.95f);
    step_seconds(5.0);
    EXPECT_EQ(scene_loads(), 1u);
    EXPECT_EQ(alpha(object("HUD/Fade")), halted);
}

// Restarting stops input and makes the player ignore hits, so 200 damage leaves it alive and no
// death is logged. The reload still takes the full 1.2 seconds: not at 1.1, done by 1.3.
TEST_F(PlayerDeathTest, ARestartWaitsForTheSameFade) {
    start();
    player().restart();
    EXPECT_TRUE(player().restarting());
    EXPECT_FALSE(input().reading);
    hurt(200);  // nothing more happens to a restarting player
    EXPECT_TRUE(player().alive());
    step_seconds(1.1);
    EXPECT_EQ(scene_loads(), 1u);
    step_seconds(0.2);
    EXPECT_EQ(scene_loads(), 2u);
    EXPECT_FALSE(logged("Player Is Dead Hahahha"));
}

}  // namespace
}  // namespace fpskit::testing
