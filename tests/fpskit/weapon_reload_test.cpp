/*
 * Checks when the rifle reloads, when it declines, and how rounds pass from the reserve to the
 * magazine. A request comes from the reload input or from firing on an empty magazine; the
 * indicator and the weapon's own reloading state are read separately, since the first can show
 * without the second. The tests step 2.1 s before a reload that should succeed, because one asked
 * for just after loading is declined.
 */
#include <functional>

#include "platform/options/options.h"
#include "platform/sound/sound_manager.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponReloadTest : public KitTest {
protected:
    void SetUp() override {
        start();
        ui = game::UI_Custom::_instance.get();
        ASSERT_NE(ui, nullptr);
    }
    bool indicator() { return active("Canvas/Reloading"); }
    // The sequence is stopped before the object is switched off, so that one still running from an
    // earlier attempt cannot act on the indicator during the check.
    void hide_indicator() {
        ui->stop_sequence("reloadoff");
        object("Canvas/Reloading").set_active(false);
    }
    game::UI_Custom* ui = nullptr;
};

// The reload indicator shows on every attempt that passes the melee and
// hidden-weapon tests, also when the weapon then declines to reload.
TEST_F(WeaponReloadTest, TheIndicatorComesFirstThenTheWeaponsOwnChecks) {
    struct Case {
        const char* name;
        std::function<void(Weapon&)> setup;
        bool after_level_start;
        bool indicator;
        bool reloads;
    };
    const Case cases[] = {
        {"in melee", [](Weapon& w) { w.melee = true; }, true, false, false},
        {"hidden by the movement", [](Weapon& w) { w.hidden = true; }, true, false, false},
        {"level just loaded", [](Weapon&) {}, false, true, false},
        {"sprinting", [](Weapon& w) { w.sprinting = true; }, true, true, false},
        {"no spare rounds", [](Weapon& w) { w.spare = 0; }, true, true, false},
        {"magazine full", [](Weapon& w) { w.magazine = 30; }, true, true, false},
        {"reloads", [](Weapon&) {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene drops the flags set by the case before and restarts the wait after
        // loading; ui has to be fetched again with it.
        start();
        ui = game::UI_Custom::_instance.get();
        if (c.after_level_start) step_seconds(2.1);
        rifle->magazine = 12;
        rifle->spare = 90;
        c.setup(*rifle);
        // Taken after setup, which may have changed the counts: the full magazine must stay at 30,
        // not 12.
        const int magazine = rifle->magazine, spare = rifle->spare;
        hide_indicator();
        press(&InputState::reload);
        EXPECT_EQ(indicator(), c.indicator);
        EXPECT_EQ(rifle->reloading(), c.reloads);
        step_seconds(2.3);
        if (c.reloads) {
            EXPECT_EQ(rifle->magazine, 30);
            // 30 - 12 = 18 rounds move, so 90 leaves 72.
            EXPECT_EQ(rifle->spare, 72);
            EXPECT_FALSE(rifle->reloading());
        } else {
            EXPECT_EQ(rifle->magazine, magazine);
            EXPECT_EQ(rifle->spare, spare);
        }
    }
}

TEST_F(WeaponReloadTest, TheReloadTakesItsTimeAndTheRoundsMoveAtItsEnd) {
    step_seconds(2.1);
    rifle->magazine = 5;
    rifle->spare = 10;
    press(&InputState::reload);
    ASSERT_TRUE(rifle->reloading());
    step_seconds(2.0);
    EXPECT_EQ(rifle->magazine, 5);
    hold_fire(10);  // no shot while reloading
    EXPECT_EQ(rifle->shots_fired(), 0);
    step_seconds(0.3);
    // The reserve of 10 is less than the 25 missing, so all of it moves and the magazine ends at
    // 15.
    EXPECT_EQ(rifle->magazine, 15);
    EXPECT_EQ(rifle->spare, 0);
}

TEST_F(WeaponReloadTest, PullingTheTriggerOnAnEmptyMagazineReloads) {
    step_seconds(2.1);
    rifle->magazine = 0;
    hide_indicator();
    // The test does not set the auto reload option and so depends on it being on.
    hold_fire(1);
    EXPECT_TRUE(indicator());
    EXPECT_TRUE(rifle->reloading());
    EXPECT_EQ(rifle->shots_fired(), 0);
    step_seconds(2.3);
    EXPECT_EQ(rifle->magazine, 30);
    EXPECT_EQ(rifle->spare, 60);
}

TEST_F(WeaponReloadTest, AnEmptyMagazineClicksAndReloadsByItselfOnlyWhenAskedToAndAble) {
    struct Case {
        const char* name;
        bool auto_reload;
        int spare;
        bool reloads;
    };
    const Case cases[] = {
        {"auto reload on, rounds to spare", true, 90, true},
        {"auto reload off", false, 90, false},
        {"nothing to spare", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        platform::options::set(platform::options::Id::AutoReload, c.auto_reload ? 1.0f : 0.0f);
        step_seconds(2.1);
        rifle->magazine = 0;
        rifle->spare = c.spare;
        hold_fire(1);
        EXPECT_EQ(rifle->dry_clicks(), 1);  // the click comes at once
        EXPECT_EQ(rifle->reloading(), c.reloads);
        EXPECT_EQ(rifle->shots_fired(), 0);
        if (!c.reloads) {
            // Held on, it clicks a few times a second and never fires.
            hold_fire(60);
            // The bounds include the first click, so the 60 frames held may add two to four.
            EXPECT_GE(rifle->dry_clicks(), 3);
            EXPECT_LE(rifle->dry_clicks(), 5);
            EXPECT_EQ(rifle->magazine, 0);
            EXPECT_FALSE(rifle->reloading());
        }
    }
    EXPECT_NE(platform::sound::SoundManager::instance().clip("dry_fire"), nullptr);
    // The option is set outside the scene, so it is put back on for tests that count on it.
    platform::options::set(platform::options::Id::AutoReload, 1);
}

TEST_F(WeaponReloadTest, SwitchingAwayAndBackBeforeTheReloadEndsStillCancelsIt) {
    step_seconds(2.1);
    rifle->magazine = 10;
    press(&InputState::reload);
    ASSERT_TRUE(rifle->reloading());
    switcher->take_knife();
    step_seconds(0.6);
    switcher->take_rifle();
    // Checked with no step in between: the reload must already be gone when the rifle comes out,
    // and the wait below shows that no 20 rounds arrive late.
    EXPECT_FALSE(rifle->reloading());
    step_seconds(2.5);  // past the moment the reload would have ended
    EXPECT_EQ(rifle->magazine, 10);
    EXPECT_EQ(rifle->spare, 90);
}

TEST_F(WeaponReloadTest, PuttingTheRifleAwayAbandonsTheReload) {
    step_seconds(2.1);
    rifle->magazine = 10;
    press(&InputState::reload);
    ASSERT_TRUE(rifle->reloading());
    switcher->take_knife();
    // Here the rifle stays away for longer than the whole reload, so one that finished out of
    // sight would show as a magazine of 30.
    step_seconds(3);
    switcher->take_rifle();
    step_seconds(1);
    EXPECT_FALSE(rifle->reloading());
    EXPECT_EQ(rifle->magazine, 10);
    EXPECT_EQ(rifle->spare, 90);
}

TEST_F(WeaponReloadTest, WithoutTheGameplayInterfaceTheReloadGoesOn) {
    game::UI_Custom::_instance = nullptr;
    step_seconds(2.1);
    rifle->magazine = 10;
    // Works through the pointer saved in SetUp, since the static one is now null.
    hide_indicator();
    press(&InputState::reload);
    EXPECT_FALSE(indicator());
    step_seconds(2.3);
    EXPECT_EQ(rifle->magazine, 30);
    EXPECT_FALSE(logged_fault());
}

}  // namespace
}  // namespace fpskit::testing
