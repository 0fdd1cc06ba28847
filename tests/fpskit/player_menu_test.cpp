// The kit's in-game menu: opening pauses, choices by keys and gamepad, resume
// restores, restart reports a death first and then fades and reloads.
#include "player_arena.h"
#include "platform/fpskit/core/slow_motion.h"
#include "platform/input/input.h"

namespace fpskit::testing {
namespace {

using platform::input::Input;
using platform::input::Key;

// Each test loads the arena with start(), feeds input as scripted state or as real key and pad
// events, steps whole frames, then reads the outcome from the menu, the time scale, the button
// colours and the count of scene loads. The fixture adds short helpers to PlayerTest; its two
// press helpers each run one frame themselves. start() has to come first, because the helpers look
// up objects of the loaded scene.
class PlayerMenuTest : public PlayerTest {
protected:
    void press_menu() {
        input().scripted.press.menu = true;
        step();
    }
    // Down and up both arrive before the single step, so the menu must catch a key pressed and
    // released within one frame.
    void press(Key k) {
        Input::instance().key_event(k, true);
        Input::instance().key_event(k, false, true);
        step();
    }
    bool panel_open() { return object("KitMenuPanel").active_self(); }
    engine::Color colour(const char* button) {
        return object(button).get_component<engine::Button>()->normal_color;
    }
};

TEST_F(PlayerMenuTest, TheMenuInputPausesAndAgainResumes) {
    start();
    walk(0, 1);
    step(10);
    press_menu();
    EXPECT_TRUE(menu().is_open());
    EXPECT_TRUE(panel_open());
    EXPECT_EQ(world->time.time_scale, 0.0f);
    // The walk set above is still held, so any drift over the next 30 frames would mean the player
    // ignored the pause.
    float z = position().z;
    step(30);
    EXPECT_NEAR(position().z, z, 1e-4f);  // the game stands still
    EXPECT_FALSE(Input::instance().cursor_locked);
    press_menu();
    EXPECT_FALSE(menu().is_open());
    EXPECT_FALSE(panel_open());
    EXPECT_EQ(world->time.time_scale, 1.0f);
    step(2);
    EXPECT_TRUE(Input::instance().cursor_locked);
}

TEST_F(PlayerMenuTest, OpeningEndsTheSlowMotionAndResumeGoesBackToFullSpeed) {
    start();
    world->service<SlowMotion>().start(3.0f);
    press_menu();
    EXPECT_FALSE(world->service<SlowMotion>().running());
    // No step follows, so resume() itself must set the scale to 1, not to the slowed value found
    // on opening.
    menu().resume();
    EXPECT_EQ(world->time.time_scale, 1.0f);
}

TEST_F(PlayerMenuTest, DoesNotOpenWhileSomethingElsePausedOrThePlayerIsDead) {
    start();
    world->time.time_scale = 0;
    press_menu();
    EXPECT_FALSE(menu().is_open());
    // Time runs again, so only the death can keep the menu shut in this half.
    world->time.time_scale = 1;
    hurt(100);
    press_menu();
    EXPECT_FALSE(menu().is_open());
}

TEST_F(PlayerMenuTest, DoesNotOpenOverABlockingPanel) {
    start();
    engine::SceneObject& panel = object("HUD/Fade");  // stands in for the level-complete panel
    menu().blocking_panels.emplace_back(&panel);
    panel.set_active(true);
    press_menu();
    EXPECT_FALSE(menu().is_open());
    EXPECT_EQ(world->time.time_scale, 1.0f);
    // The panel stays in the list; being inactive is enough to let the menu open.
    panel.set_active(false);
    press_menu();
    EXPECT_TRUE(menu().is_open());
}

TEST_F(PlayerMenuTest, KeysMoveTheHighlightAndReturnPressesTheChoice) {
    start();
    // Read before opening, since opening highlights Resume at once.
    engine::Color plain = colour("KitMenuPanel/Resume");
    press_menu();
    EXPECT_EQ(menu().selected(), 0);
    EXPECT_EQ(colour("KitMenuPanel/Resume"), menu().selected_color);
    EXPECT_EQ(colour("KitMenuPanel/Restart"), plain);
    press(Key::DownArrow);
    EXPECT_EQ(menu().selected(), 1);
    EXPECT_EQ(colour("KitMenuPanel/Resume"), plain);
    EXPECT_EQ(colour("KitMenuPanel/Restart"), menu().selected_color);
    press(Key::UpArrow);
    // From 1 the first Up gives 0 and this one wraps to the last choice, 1; the third Up returns
    // to 0.
    press(Key::UpArrow);  // wraps round
    EXPECT_EQ(menu().selected(), 1);
    press(Key::UpArrow);
    press(Key::Return);  // Resume
    EXPECT_FALSE(menu().is_open());
    EXPECT_EQ(world->time.time_scale, 1.0f);
    EXPECT_EQ(colour("KitMenuPanel/Resume"), plain);
}

TEST_F(PlayerMenuTest, TheGamepadOpensChoosesAndPresses) {
    start();
    auto& pad = Input::instance().gamepad();
    // Unlike press(), this gives down and up a frame each, so a tap takes two steps.
    auto tap = [&](platform::input::PadButton b) {
        pad.set_button(b, true);
        step();
        pad.set_button(b, false);
        step();
    };
    pad.set_connected(true);
    tap(platform::input::PadButton::Back);
    EXPECT_TRUE(menu().is_open());
    tap(platform::input::PadButton::DpadDown);
    EXPECT_EQ(menu().selected(), 1);
    tap(platform::input::PadButton::A);  // Restart
    EXPECT_FALSE(menu().is_open());
    EXPECT_TRUE(player().restarting());
}

TEST_F(PlayerMenuTest, RestartReportsADeathFirstThenFadesAndTheLevelFailedPanelHaltsIt) {
    start(true);
    press_menu();
    press(Key::DownArrow);
    press(Key::Return);  // Restart
    EXPECT_TRUE(logged("Wafaat pa gaya Player :P"));
    EXPECT_FALSE(logged("Player Is Dead Hahahha"));
    EXPECT_EQ(world->time.time_scale, 1.0f);
    EXPECT_FALSE(panel_open());
    EXPECT_TRUE(player().restarting());
    step_seconds(1.1);
    EXPECT_TRUE(object("Canvas/LevelFailed").active_self());
    // The reload without a mission controller needs under 1.3 s, so after 4.1 s a count of 1, the
    // load by start(), shows it was halted.
    step_seconds(3.0);
    EXPECT_EQ(scene_loads(), 1u);
}

TEST_F(PlayerMenuTest, RestartWithoutAMissionControllerReloadsAfterTheFade) {
    start();
    press_menu();
    menu().restart();
    EXPECT_EQ(world->time.time_scale, 1.0f);
    step_seconds(1.3);
    // One load is from start(), the second from the restart.
    EXPECT_EQ(scene_loads(), 2u);
    EXPECT_FALSE(menu().is_open());
    EXPECT_FALSE(logged_fault());
}

}  // namespace
}  // namespace fpskit::testing
