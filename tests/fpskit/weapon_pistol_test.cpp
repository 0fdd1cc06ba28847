// The pistol: a semi-automatic gun beside the rifle and the knife. One shot per
// press, a click on an empty magazine, a reload from its own reserve, its counts
// on the ammo label while it is out, and the switch among the three keeping the
// knife's rule for the autofire ("Knife" out and "M4NEW" away).
#include "engine/settings/stored_settings.h"
#include "game/kit/ammo_bullets.h"
#include "platform/fpskit/weapons/ammo_label.h"
#include "platform/input/input.h"
#include "platform/options/options.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponPistolTest : public KitTest {
protected:
    void SetUp() override {
        start(true);
        switcher->take_pistol();
        step_seconds(0.5);
    }
    // Presses the trigger `times` times, 0.25 s apart.
    void press_fire(int times) {
        for (int i = 0; i < times; ++i) {
            press(&InputState::fire_pressed);
            step_seconds(0.25);
        }
    }
    // The trigger pulled and held for `frames` frames, as the devices give it:
    // pressed in the first frame only.
    void hold_trigger(int frames) {
        press(&InputState::fire_pressed);
        input->injected.state = InputState{};
        input->injected.state.fire_held = true;
        input->injected.frames = frames - 1;
        step(frames - 1);
    }
    std::string label() { return component<AmmoLabel>("Hud/KitAmmo").text(); }
};

TEST_F(WeaponPistolTest, OneShotPerPress) {
    ASSERT_TRUE(active("Shooter/Eye/Pistol"));
    hold_trigger(60);  // a second held down: one shot
    EXPECT_EQ(pistol->shots_fired(), 1);
    EXPECT_EQ(pistol->magazine, 11);
    EXPECT_FLOAT_EQ(target->hit_points, 1000 - 28 * 2.5f);  // the eye looks at the head
    press_fire(3);
    EXPECT_EQ(pistol->shots_fired(), 4);
    EXPECT_EQ(rifle->shots_fired(), 0);
    EXPECT_EQ(rifle->magazine, 30);
}

TEST_F(WeaponPistolTest, AnEmptyMagazineClicksAndTheReloadFillsItFromTheReserve) {
    struct Case {
        int magazine, spare;
        int magazine_after, spare_after;
    };
    const Case cases[] = {
        {3, 24, 12, 15},  // topped up
        {0, 5, 5, 0},     // the last of the reserve
        {0, 0, 0, 0},     // nothing to reload from
    };
    engine::stored_settings().set_int("opt.auto_reload", 0);
    platform::options::reset_cache();
    step_seconds(2);  // reloads are taken from 2 s on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magazine * 100 + c.spare);
        pistol->magazine = c.magazine;
        pistol->spare = c.spare;
        int shots = pistol->shots_fired(), clicks = pistol->dry_clicks();
        if (c.magazine == 0) {
            press_fire(1);
            EXPECT_EQ(pistol->shots_fired(), shots);
            EXPECT_EQ(pistol->dry_clicks(), clicks + 1);
        }
        press(&InputState::reload);
        EXPECT_EQ(pistol->reloading(), c.spare > 0);
        step_seconds(pistol->reload_time + 0.1);
        EXPECT_FALSE(pistol->reloading());
        EXPECT_EQ(pistol->magazine, c.magazine_after);
        EXPECT_EQ(pistol->spare, c.spare_after);
    }
    EXPECT_EQ(rifle->magazine, 30);
    EXPECT_EQ(rifle->spare, 90);
    engine::stored_settings().delete_key("opt.auto_reload");
    platform::options::reset_cache();
}

TEST_F(WeaponPistolTest, TheAmmoLabelShowsTheGunOut) {
    EXPECT_EQ(label(), "Ammo : 12 / 24");
    press_fire(1);
    EXPECT_EQ(label(), "Ammo : 11 / 24");
    step();
    EXPECT_EQ(*game::AmmoBullets::BulletCounter, "Ammo : 11 / 24");
    switcher->take_rifle();
    step();
    EXPECT_EQ(label(), "Ammo : 30 / 90");
    step_seconds(0.5);
    switcher->take_knife();  // the knife has no rounds: the rifle's stay shown
    step();
    EXPECT_EQ(label(), "Ammo : 30 / 90");
}

TEST_F(WeaponPistolTest, SwitchingAmongTheThreeKeepsTheKnifeRule) {
    switcher->take_rifle();
    step_seconds(0.5);
    auto& devices = platform::input::Input::instance();
    struct Step {
        const char* what;
        void (*act)(KitTest&, WeaponSwitcher&);
        const char* out;  // the one object of the three active
    };
    const Step steps[] = {
        {"next", [](KitTest&, WeaponSwitcher& s) { s.next_weapon(); }, "Pistol"},
        {"next", [](KitTest&, WeaponSwitcher& s) { s.next_weapon(); }, "Knife"},
        {"next", [](KitTest&, WeaponSwitcher& s) { s.next_weapon(); }, "M4NEW"},
        {"previous", [](KitTest&, WeaponSwitcher& s) { s.previous_weapon(); }, "Knife"},
        {"knife again: the gun before it", [](KitTest&, WeaponSwitcher& s) { s.toggle_knife(); },
         "M4NEW"},
        {"sidearm from the rifle", [](KitTest&, WeaponSwitcher& s) { s.toggle_sidearm(); },
         "Pistol"},
        {"knife from the pistol", [](KitTest&, WeaponSwitcher& s) { s.toggle_knife(); }, "Knife"},
        {"knife again: the pistol", [](KitTest&, WeaponSwitcher& s) { s.toggle_knife(); },
         "Pistol"},
        {"sidearm from the pistol", [](KitTest&, WeaponSwitcher& s) { s.toggle_sidearm(); },
         "M4NEW"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.what) + " -> " + st.out);
        st.act(*this, *switcher);
        step();
        for (const char* name : {"M4NEW", "Pistol", "Knife"})
            EXPECT_EQ(active(std::string("Shooter/Eye/") + name), std::string(name) == st.out) << name;
        // The autofire is held off while the knife is out: an active "Knife" and no active "M4NEW".
        EXPECT_EQ(input->autoofffor, std::string(st.out) == "Knife");
        EXPECT_EQ(rifle->melee, std::string(st.out) == "Knife");
        EXPECT_EQ(pistol->melee, std::string(st.out) == "Knife");
        step_seconds(0.5);
    }
    // The mouse wheel: down to the next weapon, up to the one before.
    devices.key_event(platform::input::Key::WheelDown, true);
    devices.key_event(platform::input::Key::WheelDown, false, true);
    step(2);
    EXPECT_TRUE(active("Shooter/Eye/Pistol"));
    step_seconds(0.5);
    devices.key_event(platform::input::Key::WheelUp, true);
    devices.key_event(platform::input::Key::WheelUp, false, true);
    step(2);
    EXPECT_TRUE(active("Shooter/Eye/M4NEW"));
}

}  // namespace
}  // namespace fpskit::testing
