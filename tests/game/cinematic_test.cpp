/*
 * Drives the flycamera, c4script and winnercam sequences through small JSON scenes and checks what
 * is active at chosen moments. Each fixture's start() loads a scene and runs one frame, so the
 * sequence is already waiting on its first delay when the test body goes on. Most checks sit about
 * 0.1 s on either side of a delay, which pins the switch down without relying on an exact frame.
 * Tests that clear a reference do so after start() and then look for the logged fault and for how
 * far the sequence got.
 */
#include <string>

#include "engine/ui/label.h"
#include "platform/input/input.h"
#include "game/missions/c4script.h"
#include "game/missions/flycamera.h"
#include "game/missions/winnercam.h"
#include "game_fixture.h"
#include "objective_scene.h"

namespace game::testing {
namespace {

class CinematicTest : public GameTest {
protected:
    // Asks about the whole hierarchy, so an object that is itself on still reads false under an
    // inactive parent.
    bool active(const std::string& path) { return object(path).active_in_hierarchy(); }
};

// --- flycamera ---------------------------------------------------------------

class FlyCameraTest : public CinematicTest {
protected:
    // std::to_string writes the delays as plain decimals (1.0f becomes "1.000000"), which JSON
    // accepts as numbers. FlyCam and Extra start inactive, so the opening state is "0110".
    void start(float delay, float delay2) {
        load_text(R"({"objects": [
          {"name": "FlyCam", "active": false, "components": [{"type": "Camera"}]},
          {"name": "Buttons"}, {"name": "Crosshair"}, {"name": "Extra", "active": false},
          {"name": "Intro", "components": [{"type": "flycamera", "fields": {
             "camera1": "FlyCam", "convasbutton": "Buttons", "Crosshair": "Crosshair",
             "extraobj": "Extra", "delay": )" +
                  std::to_string(delay) + R"(, "delay2": )" + std::to_string(delay2) + R"(}}]}
        ]})");
        step();
    }
    // "camera, buttons, crosshair, extra" as 1s and 0s.
    std::string state() {
        // The order of the paths fixes the digits: "1000" means the camera is on and the buttons,
        // crosshair and extra object are off.
        std::string s;
        for (const char* p : {"FlyCam", "Buttons", "Crosshair", "Extra"})
            s += active(p) ? '1' : '0';
        return s;
    }
};

TEST_F(FlyCameraTest, TheFlyOverTakesTheViewForItsLengthThenHandsItBack) {
    start(1.0f, 2.0f);
    EXPECT_EQ(state(), "0110");
    step_seconds(0.9);
    EXPECT_EQ(state(), "0110");
    // 0.9 + 0.2 = 1.1 s, just past the first delay of 1 s.
    step_seconds(0.2);
    EXPECT_EQ(state(), "1000");
    // At 2.9 s the second delay, which runs from 1 s to 3 s, is not over yet.
    step_seconds(1.8);
    EXPECT_EQ(state(), "1000");
    step_seconds(0.2);
    EXPECT_EQ(state(), "0111");
    // Nothing may be left waiting in the scheduler: the sequence has run to its end.
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

// A wait of zero length still takes one frame, so the two switches fall in two successive frames
// and not in one.
TEST_F(FlyCameraTest, WithBothDelaysZeroTheCameraIsOnForOneFrame) {
    start(0.0f, 0.0f);
    EXPECT_EQ(state(), "0110");
    step();
    EXPECT_EQ(state(), "1000");
    step();
    EXPECT_EQ(state(), "0111");
}

TEST_F(FlyCameraTest, DeactivatedMidwayItStopsAndDoesNotStartAgain) {
    start(1.0f, 2.0f);
    // 1.5 s falls inside the fly-over, which lasts from 1 s to 3 s.
    step_seconds(1.5);
    object("Intro").set_active(false);
    object("Intro").set_active(true);
    // Longer than both delays together (3 s), so a sequence that resumed or started again would
    // have changed the state by now.
    step_seconds(5);
    EXPECT_EQ(state(), "1000");  // left as the fly-over had it
}

// Any key, mouse button or touch that begins while the fly-over camera is on
// ends the fly-over in that frame; one before the camera comes on does nothing.
TEST_F(FlyCameraTest, AnyKeyOrTouchDuringTheFlyOverSkipsToItsEnd) {
    using platform::input::Input;
    using platform::input::Key;
    using platform::input::TouchPhase;
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so each converts to this plain function pointer.
        void (*press)(Input&);
    };
    const Case cases[] = {
        {"key", [](Input& in) { in.key_event(Key::Space, true); }},
        {"mouse button", [](Input& in) { in.key_event(Key::Mouse0, true); }},
        {"touch", [](Input& in) { in.touch_event(3, TouchPhase::Began, {100, 100}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input is shared by the process and the fixture resets it once per test, not once per
        // case, so a press from the case before has to be cleared here.
        Input::instance().reset();
        // Left alone, this fly-over would end at 1 + 4 = 5 s. The skip comes at about 1.6 s, so
        // the two ends cannot be confused.
        start(1.0f, 4.0f);
        c.press(Input::instance());  // before the camera: ignored
        step_seconds(1.1);
        EXPECT_EQ(state(), "1000");
        // The early press was never released. Clearing it lets the second one count as a press
        // that begins, and the half second that follows shows that the fly-over goes on without
        // input.
        Input::instance().reset();
        step_seconds(0.5);
        EXPECT_EQ(state(), "1000");
        c.press(Input::instance());
        step();
        EXPECT_EQ(state(), "0111");
        EXPECT_EQ(world->scheduler().running_count(), 0u);
        step_seconds(5);  // the fly-over's own end does not come again
        EXPECT_EQ(state(), "0111");
        EXPECT_FALSE(logged_fault());
    }
}

// The field is cleared while the first delay is running, so the fault arises when the camera comes
// on at 0.5 s. The 2 s step covers both delays, so buttons that are still off show that the second
// half never ran.
TEST_F(FlyCameraTest, AnUnassignedObjectEndsTheSequenceThere) {
    start(0.5f, 0.5f);
    // Only the reference is cleared; the Crosshair object stays in the scene and active, hence the
    // third digit "1" below.
    component<flycamera>("Intro").Crosshair = nullptr;
    step_seconds(2);
    EXPECT_TRUE(
        logged("Fault in flycamera on \"Intro\" (sequence \"delayforcamera\"): "
               "missing flycamera.Crosshair"));
    EXPECT_EQ(state(), "1010");  // camera on, buttons off; nothing after the fault
}

// --- c4script ----------------------------------------------------------------

class C4ScriptTest : public CinematicTest {
protected:
    // interface_objects() supplies the Canvas objects that the tests look up. Its text is followed
    // by a comma here, so it must be a non-empty list of JSON objects without a trailing comma.
    // The four delays all differ, so exchanging two of them would move a switch.
    void start() {
        load_text(R"({"objects": [)" + interface_objects() + R"(,
          {"name": "Bomb", "children": [
             {"name": "Armed", "active": false}, {"name": "Teetee", "active": false},
             {"name": "Blast", "active": false}]},
          {"name": "BombCamera", "components": [{"type": "c4script", "fields": {
             "activec4": "Bomb/Armed", "teetee": "Bomb/Teetee", "blastc4": "Bomb/Blast",
             "delay1": 1, "delay2": 2, "delay3": 3, "delay4": 4}}]}
        ]})");
        step();
    }
    // The digits stand for Armed, Teetee, Blast and the LevelFailed panel, in that order.
    std::string state() {
        std::string s;
        for (const char* p : {"Bomb/Armed", "Bomb/Teetee", "Bomb/Blast", "Canvas/LevelFailed"})
            s += active(p) ? '1' : '0';
        return s;
    }
};

TEST_F(C4ScriptTest, TheBombGoesOffAndTheLevelFailsAfterTheFourDelays) {
    start();
    struct Point {
        double seconds;  // from the first frame
        const char* state;
    };
    // The delays 1, 2, 3 and 4 add up to switches at 1, 3, 6 and 10 s, with a point 0.1 s before
    // and after each. At 6 s Teetee goes off as Blast comes on, while Armed stays on.
    const Point points[] = {{0.9, "0000"}, {1.1, "1000"}, {2.9, "1000"}, {3.1, "1100"},
                            {5.9, "1100"}, {6.1, "1010"}, {9.9, "1010"}, {10.1, "1011"}};
    double at = 0;
    for (const Point& p : points) {
        SCOPED_TRACE(p.seconds);
        // The points are absolute times, so only the difference is stepped: from 1.1 to 2.9 that
        // is 1.8 s.
        step_seconds(p.seconds - at);
        at = p.seconds;
        EXPECT_EQ(state(), p.state);
    }
    // The failed level also stops scaled time and hides the play buttons.
    EXPECT_EQ(world->time.time_scale, 0.0f);
    EXPECT_FALSE(active("Canvas/GP_Buttons"));
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

TEST_F(C4ScriptTest, PausedTimeHoldsTheBombAndAMissingInterfaceEndsItAtTheLastStep) {
    start();
    // Armed came on at 1 s and Teetee is due at 3 s, so the pause falls inside the second delay.
    step_seconds(2);
    world->time.time_scale = 0.0f;
    step_seconds(20);
    EXPECT_EQ(state(), "1000");
    world->time.time_scale = 1.0f;
    UI_Custom::_instance = nullptr;
    // Only scaled time counts: 2 + 8.1 = 10.1 s, just past the last switch at 10 s.
    step_seconds(8.1);
    EXPECT_EQ(state(), "1010");
    EXPECT_TRUE(
        logged("Fault in c4script on \"BombCamera\" (sequence \"delayforcamera\"): "
               "missing UI_Custom._instance"));
    // The fault comes before the level is failed, so time is not stopped.
    EXPECT_EQ(world->time.time_scale, 1.0f);
}

// --- winnercam ---------------------------------------------------------------

class WinnerCamTest : public CinematicTest {
protected:
    // The labels start as "-", which tells a label that was never written from one that was set to
    // "0".
    void start(int kills, float delay = 2.0f) {
        load_text(R"({"objects": [
          {"name": "Spawn"}, {"name": "Player"}, {"name": "Friends"},
          {"name": "Hud", "children": [
             {"name": "Crosshair"}, {"name": "uploading"},
             {"name": "Enemies", "components": [{"type": "Label"}]},
             {"name": "Killed", "components": [{"type": "Label"}]}]},
          {"name": "Mission", "components": [{"type": "LevelHandler", "fields": {
             "PlayerSpawnPosition": "Spawn", "Player": "Player", "friendlist": "Friends",
             "eneTxt": "Hud/Enemies", "killedTxt": "Hud/Killed", "totalkilled": )" +
                  std::to_string(kills) + R"(}}]},
          {"name": "WinnerView"},
          {"name": "Panel", "active": false, "children": [
             {"name": "Coins", "components": [{"type": "Label", "fields": {"text": "-"}}]},
             {"name": "Kills", "components": [{"type": "Label", "fields": {"text": "-"}}]}]},
          {"name": "Winner", "components": [{"type": "winnercam", "fields": {
             "levelcompleatepenal": "Panel", "winnerpenal": "WinnerView",
             "Crosshair": "Hud/Crosshair",
             "uploading": "Hud/uploading", "delay": )" +
                  std::to_string(delay) + R"(,
             "levelwin_coins": "Panel/Coins", "enimies_killed": "Panel/Kills"}}]}
        ]})");
        step();
        // Points into the scene just loaded, so it is taken again on each start().
        cam = &component<winnercam>("Winner");
    }
    const std::string& coins() { return component<engine::Label>("Panel/Coins").text; }
    const std::string& kills() { return component<engine::Label>("Panel/Kills").text; }
    winnercam* cam = nullptr;
};

TEST_F(WinnerCamTest, TheWinnerViewGivesWayToThePanelWithKillsAndTheCoinBalance) {
    struct Case {
        int kills;
        int stored_coins;  // -1: none stored
        const char* kills_text;
        const char* coin_text;
    };
    // The coin label shows the stored balance, not the earnings: 3 kills earn 30, yet the text is
    // "$250". With nothing stored it reads "$0".
    const Case cases[] = {{3, 250, "3", "$250"}, {0, -1, "0", "$0"}, {12, 7, "12", "$7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        // Without this the 250 of the first case would still be stored in the second, which needs
        // no balance at all.
        engine::stored_settings().delete_all();
        if (c.stored_coins >= 0) store("coins", c.stored_coins);
        start(c.kills);
        // Before the first frame: crosshair and progress display go.
        EXPECT_FALSE(active("Hud/Crosshair"));
        EXPECT_FALSE(active("Hud/uploading"));
        step_seconds(1.9);
        EXPECT_TRUE(active("WinnerView"));
        EXPECT_FALSE(active("Panel"));
        step_seconds(0.2);
        EXPECT_FALSE(active("WinnerView"));
        EXPECT_TRUE(active("Panel"));
        EXPECT_EQ(kills(), c.kills_text);
        EXPECT_EQ(coins(), c.coin_text);
        EXPECT_EQ(cam->CoinsA, 10);
        EXPECT_EQ(cam->CoinsB, c.kills);
        // Ten coins a kill: 12 kills give 120.
        EXPECT_EQ(cam->CoinsC, c.kills * 10);
    }
    EXPECT_FALSE(logged_fault());
}

TEST_F(WinnerCamTest, MultiLevelCompleteShowsTheCoinsEarnedFromKillsWithoutADollar) {
    struct Case {
        int kills;
        const char* coin_text;
    };
    for (const Case& c : {Case{3, "30"}, Case{0, "0"}}) {
        SCOPED_TRACE(c.kills);
        // A decoy: the label must show 3 * 10 = "30", not this balance.
        store("coins", 999);
        // The long delay keeps the timed sequence from opening the panel, so what follows is the
        // work of the direct call alone.
        start(c.kills, 100.0f);
        cam->multilevelcompleate();
        EXPECT_TRUE(active("Panel"));
        EXPECT_TRUE(active("WinnerView"));  // not touched
        EXPECT_EQ(coins(), c.coin_text);
        EXPECT_EQ(kills(), std::to_string(c.kills));
        EXPECT_EQ(cam->CoinsA, 10);
        EXPECT_EQ(cam->CoinsC, c.kills * 10);
    }
}

TEST_F(WinnerCamTest, WithoutAMissionControllerThePanelOpensEmpty) {
    start(4);
    // Cleared after start(), because loading the scene's LevelHandler sets it. The sequence reads
    // it only once the 2 s delay is over, after it has already swapped the view for the panel.
    LevelHandler::_instance = nullptr;
    step_seconds(2.1);
    EXPECT_TRUE(
        logged("Fault in winnercam on \"Winner\" (sequence \"delaylevelcompleate\"): "
               "missing LevelHandler._instance"));
    EXPECT_TRUE(active("Panel"));
    EXPECT_FALSE(active("WinnerView"));
    EXPECT_EQ(kills(), "-");
    EXPECT_EQ(coins(), "-");
    EXPECT_EQ(cam->CoinsA, 10);  // set before the kill count was read
    EXPECT_EQ(cam->CoinsB, 0);
}

}  // namespace
}  // namespace game::testing
