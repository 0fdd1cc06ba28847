// The autofire report of the kit's input as the rifle sees it: with the switch
// on and the centre of the view on a body within reach, the fire flags are set
// by themselves unless the knife is out.
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponAutofireTest : public KitTest {
protected:
    void SetUp() override { start(); }
};

TEST_F(WeaponAutofireTest, TheAutofireTable) {
    struct Case {
        const char* name;
        bool autofire;
        bool knife_active;
        bool rifle_active;
        int range;
        bool player_fires;
        bool flags;
    };
    const Case cases[] = {
        {"on, rifle out", true, false, true, 500, false, true},
        {"on, knife out", true, true, false, 500, false, false},
        {"on, knife and rifle both active", true, true, true, 500, false, true},
        {"on, range 0", true, false, true, 0, false, false},
        {"on, body out of reach", true, false, true, 5, false, false},
        {"off, player idle", false, false, true, 500, false, false},
        {"off, player fires", false, false, true, 500, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::PlayerPref::AutoFire = false;
        start();
        game::PlayerPref::AutoFire = c.autofire;
        input->range = c.range;
        object("Shooter/Eye/Knife").set_active(c.knife_active);
        object("Shooter/Eye/M4NEW").set_active(c.rifle_active);
        input->injected.state = InputState{};
        input->injected.state.fire_held = c.player_fires;
        input->injected.frames = c.player_fires ? 3 : 0;
        step(3);
        const InputState& s = input->current();
        EXPECT_EQ(s.fire_held, c.flags);
        EXPECT_EQ(s.fire_pressed, c.flags && c.autofire);
        EXPECT_EQ(input->autoofffor, c.knife_active && !c.rifle_active);
        EXPECT_EQ(game::PlayerPref::Range_AutoFire, c.range);
        if (c.rifle_active) {
            EXPECT_EQ(rifle->shots_fired() > 0, c.flags);
        }
    }
}

TEST_F(WeaponAutofireTest, AViewOnTheWorldFiresNothingByItself) {
    game::PlayerPref::AutoFire = true;
    place_target({3, 0, 10});
    add_wall(8);
    step(5);
    EXPECT_FALSE(input->current().fire_held);
    EXPECT_EQ(rifle->shots_fired(), 0);
}

}  // namespace
}  // namespace fpskit::testing
