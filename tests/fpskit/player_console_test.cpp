// The player's console commands, run as scripts against the arena.
#include "engine/console/console.h"
#include "player_arena.h"

namespace fpskit::testing {
namespace {

// Drives the player with script text and checks both the exit code and what happened in the world.
// Each `run` makes its own console, so nothing printed survives the call, but the world does: a
// walk or a wound from one script is still there for the next. The scripts here give 0 when every
// command succeeds, 1 when a check or a goto fails, and 2 when a command cannot be carried out as
// written. Movement needs a `frames` command after it, except for goto, which runs frames itself.
class PlayerConsoleTest : public PlayerTest {
protected:
    int run(std::string_view script) {
        engine::Console console(*world);
        return console.run_text(script, "player test");
    }
};

TEST_F(PlayerConsoleTest, WalkForFramesOrUntilStopped) {
    start();
    ASSERT_EQ(run("player-walk 0 1 30\nframes 60"), 0);
    float z = position().z;
    EXPECT_GT(z, 1.5f);
    EXPECT_LT(z, 2.8f);  // 30 frames of walking, then friction
    // Without a frame count the walk goes on until `player-walk 0 0`; the last 60 frames let
    // friction bring the speed to zero.
    ASSERT_EQ(run("player-walk 1 0\nframes 60\nplayer-walk 0 0\nframes 60"), 0);
    EXPECT_GT(position().x, 3.0f);
    EXPECT_NEAR(horizontal_speed(), 0.0f, 1e-4f);
}

TEST_F(PlayerConsoleTest, LookTurnsOnTheNextFrameAndFaceTurnsAtOnce) {
    start();
    ASSERT_EQ(run("player-look 90 10"), 0);
    // No frame has run since the command, so the yaw is still 0.
    EXPECT_NEAR(object("Player").transform().euler_angles().y, 0.0f, 1e-3f);
    ASSERT_EQ(run("frames 1"), 0);
    EXPECT_NEAR(object("Player").transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(player().pitch(), 10.0f, 1e-3f);

    float eye = object("Player/PlayerCamera").transform().position().y;
    // The marker is at eye height, so facing it must also undo the pitch of 10 left by the look;
    // the expected direction is level.
    world->create_object("Marker").transform().set_position({-5, eye, 5});
    ASSERT_EQ(run("player-face Marker"), 0);
    engine::Vec3 f = object("Player/PlayerCamera").transform().forward();
    EXPECT_TRUE(engine::approx(f, engine::normalized(engine::Vec3{-5, 0, 5}), 1e-3f));
}

TEST_F(PlayerConsoleTest, GotoArrivesOrFailsNamingWhereItStopped) {
    start();
    ASSERT_EQ(run("player-goto 3 4"), 0);
    engine::Vec3 p = position();
    EXPECT_LT(std::hypot(p.x - 3, p.z - 4), 0.75f);
    // Behind the wall at z 10: the player is stopped by it.
    EXPECT_EQ(run("player-goto 0 14 3"), 1);
    EXPECT_TRUE(logged("player-goto: stopped at ("));
    EXPECT_LT(position().z, 10.0f);
}

TEST_F(PlayerConsoleTest, JumpCrouchSprintAndMenu) {
    start();
    ASSERT_EQ(run("player-jump\nframes 10"), 0);
    EXPECT_GT(position().y, 0.5f);
    // The first 60 frames let the jump end before the crouch is asked for.
    ASSERT_EQ(run("frames 60\nplayer-crouch true\nframes 30"), 0);
    EXPECT_TRUE(player().crouched());
    ASSERT_EQ(run("player-crouch false\nplayer-sprint true\nplayer-walk 0 1\nframes 60"), 0);
    EXPECT_TRUE(player().sprinting());
    ASSERT_EQ(run("player-walk 0 0\nplayer-sprint false\nplayer-menu\nframes 1"), 0);
    EXPECT_TRUE(menu().is_open());
    ASSERT_EQ(run("player-menu\nframes 1"), 0);
    EXPECT_FALSE(menu().is_open());
}

TEST_F(PlayerConsoleTest, HurtAndHealthChecks) {
    start();
    struct Case {
        const char* script;
        int code;
    };
    // The cases share one player and their order matters: the first leaves 70 hit points, which
    // the comparisons after it rely on. An unknown operator or a damage that is no number gives 2
    // rather than 1.
    const Case cases[] = {
        {"player-hurt 30\nexpect-player-health == 70", 0},
        {"expect-player-health < 71", 0},
        {"expect-player-health >= 71", 1},
        {"expect-player-health != 70", 1},
        {"expect-player-health ~ 70", 2},
        {"player-hurt many", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.script), c.code) << c.script;
    // Made here rather than through `run`, because its output has to be read afterwards.
    engine::Console console(*world);
    ASSERT_EQ(console.run_text("player-health", "t"), 0);
    ASSERT_FALSE(console.output().empty());
    EXPECT_EQ(console.output().back(), "player-health: 70.00");
}

TEST_F(PlayerConsoleTest, TimesFramesAndDamageOutOfBoundsAreUsageErrors) {
    start();
    // 2147483648 is one more than a signed 32-bit integer holds. "Player" does exist, so its 2 is
    // not the missing-object error tested below.
    const char* scripts[] = {
        "player-goto 3 4 1e30",     "player-goto 3 4 -1",        "player-route 3 4 1e30",
        "player-engage Player 1e30", "player-walk 0 1 2147483648", "player-walk 0 1 -5",
        "player-walk 0 1 2.5",      "player-hurt 1e30",          "player-hurt -1e30",
        "player-hurt -10",
    };
    for (const char* script : scripts) EXPECT_EQ(run(script), 2) << script;
    EXPECT_EQ(run("expect-player-health == 100"), 0);  // nothing healed or hurt
}

TEST_F(PlayerConsoleTest, EngagingAPathThatNeverExistedFails) {
    start();
    EXPECT_EQ(run("player-engage Nowhere/Soldier"), 2);
    EXPECT_TRUE(logged("player-engage: no object at \"Nowhere/Soldier\""));
}

TEST_F(PlayerConsoleTest, WithoutAPlayerTheCommandsSaySo) {
    load_text(R"({"objects": [{"name": "Empty"}]})");
    // A usage error gives 2 as well, so the log line is what shows the reason.
    EXPECT_EQ(run("player-walk 0 1"), 2);
    EXPECT_TRUE(logged("there is no FpsPlayer in the scene"));
}

}  // namespace
}  // namespace fpskit::testing
