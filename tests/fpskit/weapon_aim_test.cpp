// Aiming down the sights: held or toggled, it narrows the spread, the eye's
// view and the look, hides the crosshair and brings the view model to the
// sights; a reload, a switch or a sprint ends it, and the knife never aims.
#include <cmath>

#include "engine/settings/stored_settings.h"
#include "platform/fpskit/weapons/crosshair.h"
#include "platform/fpskit/weapons/view_model_motion.h"
#include "platform/input/input.h"
#include "platform/options/options.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

namespace opt = platform::options;

// Aim input is injected or sent through devices, the gun in hand turns it into an aim amount, and
// the input object's aim report carries that amount with the view and pace factors. The tests read
// both ends of this path, along with the spread, the look, the crosshair and the view model.
// Raising and lowering take time, so most checks first step enough frames for the amount to settle
// at 0 or 1. SetUp() starts the arena, and the fixture clears stored options around each test.
class WeaponAimTest : public KitTest {
protected:
    // Both the stored settings and the cached options must go, or a toggle mode set by one test
    // would change how aiming works in the next.
    WeaponAimTest() {
        engine::stored_settings().delete_all();
        opt::reset_cache();
    }
    ~WeaponAimTest() override {
        // The input object is shared by the whole process, so a lock taken in a test would outlive
        // it.
        platform::input::Input::instance().cursor_locked = false;
        engine::stored_settings().delete_all();
        opt::reset_cache();
    }
    void SetUp() override { start(true); }

    // Holds the aim control (and whatever `also` adds) for `frames` frames.
    void hold_aim(int frames, bool InputState::*also = nullptr) {
        // The state is built afresh, so nothing from an earlier injection stays pressed.
        input->injected.state = InputState{};
        input->injected.state.aim_held = true;
        input->injected.state.aim_pressed = true;
        if (also) input->injected.state.*also = true;
        // The injection lasts exactly as long as the steps below, so the first step after this
        // call already counts as letting go.
        input->injected.frames = frames;
        step(frames);
    }
    Weapon& take(bool with_pistol) {
        if (with_pistol) switcher->take_pistol();
        else switcher->take_rifle();
        // The change of weapon needs time to finish before the gun can be used.
        step_seconds(0.5);
        return with_pistol ? *pistol : *rifle;
    }
};

TEST_F(WeaponAimTest, TheSightsNarrowTheSpreadTheViewAndTheLook) {
    struct Case {
        const char* what;
        bool pistol;
        float view;
    };
    const Case cases[] = {{"rifle", false, 0.7f}, {"pistol", true, 0.85f}};
    auto& devices = platform::input::Input::instance();
    // Mouse motion turns the view only while the pointer is locked.
    devices.cursor_locked = true;
    const float mouse = opt::number(opt::Id::MouseSensitivity);
    const float slow = opt::number(opt::Id::AimSensitivity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Weapon& gun = take(c.pistol);
        gun.base_spread = 2;
        step();
        const float hip = gun.spread();
        EXPECT_FLOAT_EQ(hip, 2);
        EXPECT_FLOAT_EQ(input->aim.view, 1);

        hold_aim(5);  // 0.08 s of the 0.18 s it takes: on the way up
        EXPECT_GT(gun.aim_amount(), 0.2f);
        // Five of the roughly eleven frames are a little under half way; the wide bounds do not
        // tie the test to the exact shape of the rise.
        EXPECT_LT(gun.aim_amount(), 0.8f);
        hold_aim(20);
        EXPECT_TRUE(gun.aiming());
        EXPECT_FLOAT_EQ(gun.aim_amount(), 1);
        EXPECT_FLOAT_EQ(gun.spread(), hip * gun.aim_spread);
        EXPECT_FLOAT_EQ(input->aim.view, c.view);
        EXPECT_FLOAT_EQ(input->aim.pace, gun.aim_pace);
        devices.mouse_motion({10, 0});
        // The motion is read in the next frame, so the aim is held for that frame too and the
        // slower look applies: 10 counts times both sensitivities.
        hold_aim(1);
        EXPECT_FLOAT_EQ(input->current().look.x, 10 * mouse * slow);

        step(20);  // let go: back to the hip
        EXPECT_FALSE(gun.aiming());
        EXPECT_FLOAT_EQ(gun.aim_amount(), 0);
        EXPECT_FLOAT_EQ(gun.spread(), hip);
        EXPECT_FLOAT_EQ(input->aim.view, 1);
        devices.mouse_motion({10, 0});
        step();
        EXPECT_FLOAT_EQ(input->current().look.x, 10 * mouse);
    }
}

// The gamepad's left trigger aims (it sprinted before); the left stick's click sprints.
TEST_F(WeaponAimTest, TheLeftTriggerAimsAndTheStickClickSprints) {
    auto& pad = platform::input::Input::instance().gamepad();
    pad.set_connected(true);
    pad.set_axis(platform::input::PadAxis::TriggerLeft, 1);
    step(20);
    EXPECT_TRUE(input->current().aim_held);
    EXPECT_FALSE(input->current().sprint);
    EXPECT_TRUE(rifle->aiming());
    // The trigger is released before the stick is clicked, so the sprint is tested without an aim
    // competing with it.
    pad.set_axis(platform::input::PadAxis::TriggerLeft, 0);
    pad.set_button(platform::input::PadButton::LeftStick, true);
    step(2);
    EXPECT_FALSE(input->current().aim_held);
    EXPECT_TRUE(input->current().sprint);
    // The pad belongs to the shared input object; a stick left pressed would reach later tests.
    pad.reset();
}

TEST_F(WeaponAimTest, HeldOrToggledAsTheOptionSays) {
    hold_aim(20);
    EXPECT_TRUE(rifle->aiming());
    // One frame without the control ends the aiming state, though the amount takes longer to sink
    // back.
    step();
    EXPECT_FALSE(rifle->aiming());  // let go

    opt::set_text("aim_mode", "toggle");
    // A single press has to keep the sights up through all the frames that follow.
    press(&InputState::aim_pressed);
    step(20);
    EXPECT_TRUE(rifle->aiming());  // stays up with nothing held
    EXPECT_FLOAT_EQ(rifle->aim_amount(), 1);
    press(&InputState::aim_pressed);
    step(20);
    EXPECT_FALSE(rifle->aiming());
    EXPECT_FLOAT_EQ(rifle->aim_amount(), 0);
}

TEST_F(WeaponAimTest, AReloadASwitchOrASprintEndsIt) {
    // The flag names the control that should end the aim. The sprint row also needs a forward move
    // and a longer hold.
    struct Case {
        const char* what;
        bool InputState::*flag;
        bool sprint;
    };
    const Case cases[] = {
        {"reload", &InputState::reload, false},
        {"switch", &InputState::switch_weapon, false},
        {"knife", &InputState::knife, false},
        {"sprint", &InputState::sprint, true},
    };
    // With toggle nothing has to be held, so only the action in each row can bring the sights
    // down. In hold mode letting go would do it and prove nothing.
    opt::set_text("aim_mode", "toggle");
    step_seconds(2.5);  // reloads are taken from 2 s on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch and knife rows end with another weapon out, so each row takes the rifle
        // again.
        switcher->take_rifle();
        step_seconds(2.5);
        rifle->magazine = 10;
        press(&InputState::aim_pressed);
        step(20);
        // Without this the checks below would pass for an aim that never began.
        ASSERT_TRUE(rifle->aiming());
        input->injected.state = InputState{};
        input->injected.state.*c.flag = true;
        if (c.sprint) input->injected.state.move = {0, 1};
        // Sprinting must last through all 30 steps; the other controls are single presses.
        input->injected.frames = c.sprint ? 30 : 1;
        step(30);
        EXPECT_FALSE(rifle->aiming());
        EXPECT_FLOAT_EQ(rifle->aim_amount(), 0);
        EXPECT_FLOAT_EQ(input->aim.amount, 0);
        EXPECT_FLOAT_EQ(input->aim.view, 1);
        // The action must clear the toggle itself. If it only suspended the aim, the sights would
        // rise again once the reload or sprint was over.
        step_seconds(2.5);  // a toggled aim does not come back by itself
        EXPECT_FALSE(rifle->aiming());
    }
}

TEST_F(WeaponAimTest, TheKnifeCannotAim) {
    switcher->take_knife();
    step_seconds(0.5);
    hold_aim(30);
    EXPECT_FLOAT_EQ(input->aim.amount, 0);
    EXPECT_FLOAT_EQ(input->aim.view, 1);
    // The rifle is put away but must not answer the aim control either.
    EXPECT_FLOAT_EQ(rifle->aim_amount(), 0);
}

TEST_F(WeaponAimTest, TheCrosshairHidesAndTheGunComesToTheSights) {
    engine::SceneObject& gun = object("Shooter/Eye/M4NEW");
    auto& motion = gun.add_component<ViewModelMotion>();
    // The motion is added by hand here, so it has to be told which weapon's aim to follow before
    // the first step.
    motion.weapon = rifle;
    const Crosshair& cross = component<Crosshair>("Hud/Crosshair");
    step_seconds(0.5);
    EXPECT_TRUE(active("Hud/Crosshair/Top"));
    hold_aim(30);
    EXPECT_TRUE(cross.hidden());
    // Checks the drawn bar as well as the flag, since the flag alone would not show that anything
    // left the screen.
    EXPECT_FALSE(active("Hud/Crosshair/Top"));
    // The position is local, relative to the gun's parent, as aim_position is.
    engine::Vec3 at = gun.transform().local_position();
    EXPECT_NEAR(at.x, rifle->aim_position.x, 1e-3f);
    EXPECT_NEAR(at.y, rifle->aim_position.y, 1e-3f);
    EXPECT_NEAR(at.z, rifle->aim_position.z, 1e-3f);
    step(30);
    EXPECT_FALSE(cross.hidden());
    EXPECT_TRUE(active("Hud/Crosshair/Top"));
    EXPECT_NEAR(gun.transform().local_position().x, 0.2f, 1e-3f);  // back in hand
}

}  // namespace
}  // namespace fpskit::testing
