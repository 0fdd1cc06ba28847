/*
 * Drives the rifle and knife through console commands and reads the results back from the status
 * line. Action commands only leave a request behind; game time moves when "frames" or "seconds" is
 * run, so each action needs one of these before its effect can be checked.
 */
#include "engine/console/console.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponConsoleTest : public KitTest {
protected:
    void SetUp() override { start(); }
    std::string run(const std::string& line) {
        console.execute(line);
        // Gives the last line printed, which for weapon-status is its answer.
        return console.output().empty() ? std::string() : console.output().back();
    }
    engine::Console console{*world};
};

TEST_F(WeaponConsoleTest, FireReloadSwitchAndStatus) {
    run("player-fire 3");
    EXPECT_EQ(rifle->shots_fired(), 0);  // the command steps nothing
    run("frames 3");
    EXPECT_EQ(rifle->shots_fired(), 1);
    run("frames 10");
    EXPECT_EQ(rifle->shots_fired(), 1);  // the hold is over
    EXPECT_EQ(run("weapon-status"), "magazine 29 spare 90 reloading false weapon rifle");

    run("seconds 2.1");
    run("player-reload");
    run("frames 1");
    EXPECT_TRUE(rifle->reloading());
    EXPECT_EQ(run("weapon-status"), "magazine 29 spare 90 reloading true weapon rifle");
    run("seconds 2.3");
    // The round comes out of the spare ones: 29 and 90 become 30 and 89.
    EXPECT_EQ(rifle->magazine, 30);

    run("player-knife");
    run("frames 1");
    EXPECT_EQ(run("weapon-status"), "magazine 30 spare 89 reloading false weapon knife");
    run("seconds 0.5");
    run("player-switch");
    run("frames 1");
    EXPECT_TRUE(object("Shooter/Eye/M4NEW").active_self());
}

TEST_F(WeaponConsoleTest, BadCountsAreUsageErrors) {
    EXPECT_THROW(run("player-fire zero"), engine::DataError);
    EXPECT_THROW(run("player-fire -2"), engine::DataError);
}

}  // namespace
}  // namespace fpskit::testing
