/*
 * Switches between rifle and knife, by input or by calling the switcher, and checks which object
 * is active and whether the weapon taken out can attack. A switch lasts 0.4 s, during which
 * further switch inputs and attacks are ignored, so the tests step beyond it before they expect a
 * result.
 */
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponSwitchTest : public KitTest {
protected:
    void SetUp() override { start(); }
    bool rifle_out() { return active("Shooter/Eye/M4NEW"); }
    bool knife_shown() { return active("Shooter/Eye/Knife"); }
};

TEST_F(WeaponSwitchTest, TheInputsActivateOneWeaponAndDeactivateTheOther) {
    EXPECT_TRUE(rifle_out());
    EXPECT_FALSE(knife_shown());
    press(&InputState::knife);
    EXPECT_FALSE(rifle_out());
    EXPECT_TRUE(knife_shown());
    EXPECT_TRUE(switcher->knife_out());
    press(&InputState::switch_weapon);  // still switching: not taken
    EXPECT_TRUE(knife_shown());
    // Outlasts the 0.4 s switch, so the next input is accepted.
    step_seconds(0.5);
    press(&InputState::switch_weapon);
    EXPECT_TRUE(rifle_out());
    EXPECT_FALSE(knife_shown());
    step_seconds(0.5);
    press(&InputState::knife);
    EXPECT_TRUE(knife_shown());
    step_seconds(0.5);
    // With the knife already out, the knife input brings the rifle back.
    press(&InputState::knife);
    EXPECT_TRUE(rifle_out());
}

TEST_F(WeaponSwitchTest, NeitherWeaponFiresDuringTheSwitch) {
    place_target({0, 0, 1.3f});  // within the knife's reach
    step();
    switcher->take_knife();
    hold_fire(6);  // 0.1 s of the 0.4 s switch
    EXPECT_EQ(knife->swings(), 0);
    // With the 0.1 s already held this makes 0.5 s, past the end of the switch.
    step_seconds(0.4);
    hold_fire(1);
    EXPECT_EQ(knife->swings(), 1);
    step_seconds(1);
    switcher->take_rifle();
    hold_fire(6);
    EXPECT_EQ(rifle->shots_fired(), 0);
    step_seconds(0.4);
    hold_fire(1);
    EXPECT_EQ(rifle->shots_fired(), 1);
}

TEST_F(WeaponSwitchTest, TheKnifeStrikesTheEnemyInFrontWithinReachOnly) {
    struct Case {
        engine::Vec3 at;
        bool struck;
    };
    const Case cases[] = {
        {{0, 0, 1.2f}, true},   // in front, in reach
        {{0, 0, 4.0f}, false},  // too far
        {{0, 0, -1.2f}, false}, // behind
    };
    switcher->take_knife();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.z);
        // Lets the switch finish before the first case and spaces the swings of the later ones.
        step_seconds(1);
        // A strike takes 60 points, so each case needs the full 1000 again for the 940 or 1000
        // expected below.
        target->hit_points = 1000;
        place_target(c.at);
        step();
        EXPECT_EQ(knife->swing(), c.struck);
        EXPECT_FLOAT_EQ(target->hit_points, c.struck ? 940 : 1000);
        if (c.struck) {
            EXPECT_TRUE(target->last_hit().by_player);
        }
    }
}

TEST_F(WeaponSwitchTest, TheKnifeDoesNotReachThroughAWall) {
    switcher->take_knife();
    step_seconds(1);
    place_target({0, 0, 1.5f});
    // The wall is 0.2 m thick and fills 0.7 to 0.9 m ahead, before the target's front face at 1.3
    // m.
    add_wall(0.8f);
    step();
    EXPECT_FALSE(knife->swing());
    EXPECT_FLOAT_EQ(target->hit_points, 1000);
}

}  // namespace
}  // namespace fpskit::testing
