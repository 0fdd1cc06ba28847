// The weapon in hand moves with the weapon's state: it comes up when taken
// out, dips and tilts through the reload and kicks back with each shot.
#include <cmath>

#include "platform/fpskit/weapons/view_model_motion.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

TEST(ViewModelOffsetTest, TheMotionsAtTheirMarks) {
    struct Case {
        const char* what;
        // raised runs from 0 (down) to 1 (in hand); reload is the progress from 0 to 1, or -1 when
        // there is none; kick is 1 at the shot.
        float raised, reload, kick;
        float y_below, z_behind, pitch_down, roll;  // at least (at most for the zeros: 1e-3)
    };
    const Case cases[] = {
        {"in hand", 1, -1, 0, 0, 0, 0, 0},
        {"all the way down", 0, -1, 0, 0.19f, 0.05f, 39, 5},
        {"half way up", 0.5f, -1, 0, 0.09f, 0.02f, 19, 2},
        {"reload starting", 1, 0, 0, 0, 0, 0, 0},
        {"reload under way", 1, 0.4f, 0, 0.05f, 0.01f, 11, 27},
        {"reload done", 1, 1, 0, 0, 0, 0, 0},
        {"a shot", 1, -1, 1, 0, 0.03f, 0, 0},
    };
    for (const Case& c : cases) {
        ViewModelOffset o = view_model_offset(c.raised, c.reload, c.kick);
        auto at_least = [&](float got, float want, const char* name) {
            // A zero is a one-sided limit, so a negative value passes too. The shot's upward pitch
            // gets through the table this way and is checked on its own after the loop.
            if (want == 0)
                EXPECT_LE(got, 1e-3f) << c.what << ": " << name;
            else
                EXPECT_GE(got, want) << c.what << ": " << name;
        };
        // Down and back are negative in the offset, so the signs are turned to compare positive
        // distances.
        at_least(-o.position.y, c.y_below, "below");
        at_least(-o.position.z, c.z_behind, "behind");
        at_least(o.euler.x, c.pitch_down, "pitch");
        // The roll may go to either side; only its size counts.
        at_least(std::fabs(o.euler.z), c.roll, "roll");
    }
    ViewModelOffset kick = view_model_offset(1, -1, 1);
    EXPECT_LT(kick.euler.x, -3.0f);  // the nose goes up
}

// Adds the motion component to both weapons and keeps their rest positions, against which the
// tests measure how far a weapon has moved.
class ViewModelMotionTest : public KitTest {
protected:
    void SetUp() override {
        start();
        for (const char* path : {"Shooter/Eye/M4NEW", "Shooter/Eye/Knife"}) {
            engine::SceneObject& o = object(path);
            // Taken before the motion is added, as the motion moves this same transform. The
            // comparison serves as index: 0 for the rifle, 1 for the knife.
            rest[o.name() == "Knife"] = o.transform().local_position();
            auto& m = o.add_component<ViewModelMotion>();
            // Only the rifle gets a weapon to follow, for its reload and shots; the knife is
            // tested for coming up alone.
            if (o.name() == "M4NEW") m.weapon = rifle;
        }
        rifle_motion = object("Shooter/Eye/M4NEW").get_component<ViewModelMotion>();
        knife_motion = object("Shooter/Eye/Knife").get_component<ViewModelMotion>();
    }
    // Metres below the rest position, positive when lowered. The index must belong to the same
    // weapon as the path.
    float drop(const char* path, int knife) {
        return rest[knife].y - object(path).transform().local_position().y;
    }
    engine::Vec3 rest[2];
    ViewModelMotion* rifle_motion = nullptr;
    ViewModelMotion* knife_motion = nullptr;
};

TEST_F(ViewModelMotionTest, ASwitchBringsTheWeaponUpFromBelow) {
    step_seconds(1);
    EXPECT_NEAR(drop("Shooter/Eye/M4NEW", 0), 0, 1e-4f);
    switcher->take_knife();
    step();
    EXPECT_GT(drop("Shooter/Eye/Knife", 1), 0.1f);  // just taken out: low
    // About 0.22 s into the 0.4 s switch, so the knife is near the middle of its rise; the wide
    // bounds below only ask that it is neither at rest nor fully down.
    step_seconds(0.2);
    float half = drop("Shooter/Eye/Knife", 1);
    EXPECT_GT(half, 0.02f);
    EXPECT_LT(half, 0.18f);
    step_seconds(0.3);
    EXPECT_NEAR(drop("Shooter/Eye/Knife", 1), 0, 1e-4f);
    // The rifle put away went back to its pose, and comes up again when taken.
    EXPECT_NEAR(drop("Shooter/Eye/M4NEW", 0), 0, 1e-4f);
    switcher->take_rifle();
    step();
    EXPECT_GT(drop("Shooter/Eye/M4NEW", 0), 0.1f);
}

TEST_F(ViewModelMotionTest, TheReloadDipsAndTiltsTheRifleAndItComesBack) {
    step_seconds(2.1);
    rifle->magazine = 5;
    press(&InputState::reload);
    ASSERT_TRUE(rifle->reloading());
    // One second of the 2.2 s reload is a progress of about 0.45; the tolerance covers the frame
    // spent on the press.
    step_seconds(1.0);
    EXPECT_NEAR(rifle->reload_progress(), 1.0f / 2.2f, 0.05f);
    EXPECT_GT(drop("Shooter/Eye/M4NEW", 0), 0.05f);
    EXPECT_GT(std::fabs(rifle_motion->offset().euler.z), 20.0f);
    // 1.0 + 1.4 = 2.4 s, past the end of the reload.
    step_seconds(1.4);
    EXPECT_FALSE(rifle->reloading());
    EXPECT_NEAR(drop("Shooter/Eye/M4NEW", 0), 0, 1e-4f);
}

TEST_F(ViewModelMotionTest, AShotKicksTheRifleBackAndItSettles) {
    step_seconds(1);
    // Read before the shot, so that the kick is seen both in the computed offset and in the
    // position the object really takes.
    float z = object("Shooter/Eye/M4NEW").transform().local_position().z;
    hold_fire(1);
    EXPECT_LT(rifle_motion->offset().position.z, -0.02f);
    EXPECT_LT(object("Shooter/Eye/M4NEW").transform().local_position().z, z - 0.02f);
    step_seconds(0.5);
    EXPECT_NEAR(rifle_motion->offset().position.z, 0, 1e-3f);
}

}  // namespace
}  // namespace fpskit::testing
