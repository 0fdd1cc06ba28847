/*
 * Plays small missions against LevelHandler by reporting deaths directly and stepping game time,
 * then looks at which scene objects came on. A test first calls start(), which stores the level,
 * loads the scene and takes the handler, and then kill(), which feeds the counters that bring on
 * packs, the objective or the completion panel. Waits are checked from both sides, a little before
 * and a little after they end. The stored settings and the static instances are shared with the
 * code under test, so their state has to be set before the call that reads it.
 */
#include "game/missions/level_handler.h"

#include <chrono>
#include <limits>
#include <thread>

#include "engine/ui/label.h"
#include "game_fixture.h"
#include "mission_scene.h"

namespace game::testing {
namespace {

class LevelHandlerTest : public GameTest {
protected:
    // Can be called again within a test: each call loads a new scene and points `handler` at its
    // component. A negative level writes nothing, so the key keeps what the store already holds.
    void start(int packs, int total_enemies, int selected_level) {
        if (selected_level >= 0) store("Selected_Level", selected_level);
        load_text(mission_scene(packs, total_enemies));
        step();
        handler = &component<LevelHandler>("Mission");
    }
    // Reports deaths without touching any enemy object, all within one frame; nothing that waits
    // for game time moves on meanwhile.
    void kill(int n) {
        for (int k = 0; k < n; ++k) handler->enemy_killed();
    }
    bool active(const char* path) { return object(path).active_in_hierarchy(); }
    LevelHandler* handler = nullptr;
};

TEST_F(LevelHandlerTest, PlacesThePlayerAndBecomesTheInstance) {
    start(4, 8, 1);
    EXPECT_TRUE(engine::approx(object("Player").transform().position(), engine::Vec3{5, 0, 7}));
    EXPECT_TRUE(engine::approx(object("Player").transform().forward(), engine::Vec3{1, 0, 0}, 1e-4f));
    EXPECT_EQ(LevelHandler::_instance.get(), handler);
}

TEST_F(LevelHandlerTest, EverySecondDeathBringsTheNextPackThenTheObjective) {
    start(4, 8, 3);
    struct Step {
        int deaths;
        const char* newly_active;
    };
    const Step steps[] = {{2, "Level/Pack1"}, {4, "Level/Pack2"}, {6, "Level/Pack3"}};
    int done = 0;
    for (const Step& s : steps) {
        // Stops one death short of the boundary, so that the single kill after it is shown to be
        // the cause. For the first row that is 2 - 0 - 1 = 1 death, then the second.
        kill(s.deaths - done - 1);
        EXPECT_FALSE(active(s.newly_active)) << s.deaths;
        kill(1);
        done = s.deaths;
        EXPECT_TRUE(active(s.newly_active)) << s.deaths;
    }
    // Deaths seven and eight: the objective waits for the eighth, just as the packs waited for
    // theirs.
    kill(1);
    EXPECT_FALSE(active("Objectives/Objective3/Task3"));
    kill(1);
    EXPECT_TRUE(active("Objectives/Objective3/Task3"));
    EXPECT_FALSE(active("Objectives/Objective1/Task1"));
    EXPECT_EQ(handler->totalkilled, 8);
    EXPECT_EQ(handler->totalEnemies, 0);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    // Nothing more is activated once the objective has come on; counts go on.
    kill(2);
    EXPECT_EQ(handler->totalEnemies, -2);
    // The label is refreshed by a frame, not by the kill, and it shows the negative count as it
    // is.
    step();
    EXPECT_EQ(object("Canvas/UIconvas/EnemiesLeft").get_component<engine::Label>()->text, "-2");
}

TEST_F(LevelHandlerTest, ALevelOutsideOneToEightCompletesOneSecondAfterTheLastEnemy) {
    for (int level : {9, 0, -3, -1 /* absent */}) {
        SCOPED_TRACE(level);
        // Clears the level stored by the round before, which a round that stores none would
        // otherwise play.
        engine::stored_settings().delete_all();
        start(4, 8, level);
        kill(8);
        step_seconds(0.9);
        EXPECT_FALSE(active("Canvas/LevelComplete"));
        step_seconds(0.2);
        EXPECT_TRUE(active("Canvas/LevelComplete"));
    }
}

TEST_F(LevelHandlerTest, AnOddStartingCountNeedsOneMoreDeath) {
    start(4, 7, 2);
    // Seven deaths bring totalEnemies to 0, yet the objective stays off: it comes on with the
    // second death of a pair, so the eighth is needed and takes the count to -1.
    kill(7);
    EXPECT_EQ(handler->pack_counter, 1);
    EXPECT_FALSE(active("Objectives/Objective2/Task2"));
    kill(1);
    EXPECT_EQ(handler->totalEnemies, -1);
    EXPECT_TRUE(active("Objectives/Objective2/Task2"));
}

// The awards are the store's at once and in its file within the save delay of
// the frame loop running, never written (nor waited for) inside the kill itself.
TEST_F(LevelHandlerTest, DeathsAwardCoinsTheFrameLoopSavesWithinTheSaveDelay) {
    start(4, 8, 1);
    // Writes out what start() stored, so that a dirty store further down can only come from the
    // awards.
    ASSERT_TRUE(engine::stored_settings().save());
    kill(3);
    handler->friend_killed();
    // Three kills at 50 and one friend at 5: 150 + 5 = 155.
    EXPECT_EQ(stored("coins"), 155);
    EXPECT_EQ(handler->totalFriends, 3);
    EXPECT_TRUE(engine::stored_settings().dirty());  // not written during the kills
    // The save delay runs on the real clock, so stepping game time would not get past it.
    std::this_thread::sleep_for(engine::StoredSettings::kSaveDelay + std::chrono::milliseconds(50));
    step();
    EXPECT_FALSE(engine::stored_settings().dirty());
    // A second store opened on the same path reads what is in the file, not what the first holds
    // in memory.
    engine::StoredSettings file;
    file.open(engine::stored_settings().path());
    EXPECT_EQ(file.get_int("coins"), 155);
}

TEST_F(LevelHandlerTest, CoinsStopAtTheLargestIntegerInsteadOfWrapping) {
    struct Case {
        int stored;
        int after_kill;
    };
    const int top = std::numeric_limits<int>::max();
    // A kill adds 50. From top - 49 the sum would be one too large and stops at top; from top - 51
    // it fits and gives top - 1. A negative balance is added to as usual: -20 + 50 = 30.
    const Case cases[] = {{top - 49, top}, {top - 51, top - 1}, {top - 10, top}, {top, top}, {-20, 30}};
    for (const Case& c : cases) {
        start(4, 8, 1);
        store("coins", c.stored);
        kill(1);
        EXPECT_EQ(stored("coins"), c.after_kill) << c.stored;
        handler->friend_killed();
        EXPECT_GE(stored("coins"), c.after_kill) << c.stored;  // never down
    }
}

TEST_F(LevelHandlerTest, TheStartingSquadLeavesAfter25Seconds) {
    start(4, 8, 1);
    step_seconds(24.9);
    EXPECT_TRUE(active("Friends"));
    step_seconds(0.2);
    EXPECT_FALSE(active("Friends"));
}

TEST_F(LevelHandlerTest, ThePlayersDeathOpensTheFailedPanelASecondLater) {
    start(4, 8, 1);
    handler->player_Dead();
    EXPECT_TRUE(logged("Wafaat pa gaya Player :P"));
    step_seconds(0.9);
    EXPECT_FALSE(active("Canvas/LevelFailed"));
    step_seconds(0.2);
    EXPECT_TRUE(active("Canvas/LevelFailed"));
    EXPECT_EQ(world->time.time_scale, 0.0f);
}

TEST_F(LevelHandlerTest, AMissingObjectiveHolderActivatesNothing) {
    start(1, 2, 4);
    // Missing here means switched off: the holder is still in the scene, but the handler does not
    // find it.
    object("Objectives/Objective4").set_active(false);
    kill(2);
    EXPECT_FALSE(logged_fault());
    // Asks for the task's own flag, since under an inactive holder active() would be false even if
    // the task had been switched on.
    EXPECT_FALSE(object("Objectives/Objective4/Task4").active_self());
}

TEST_F(LevelHandlerTest, NoInterfaceInstanceEndsTheSequenceWithAFault) {
    start(1, 2, 9);
    // Level 9 has no objective, so the kills start the delayed completion; the fault comes only
    // when that sequence reaches for the interface a second later.
    UI_Custom::_instance = nullptr;
    kill(2);
    step_seconds(1.1);
    EXPECT_TRUE(logged_fault());
    EXPECT_TRUE(logged("delayLevelComplete"));
    step();  // the game goes on
}

TEST_F(LevelHandlerTest, MapModeRunsWavesAndCompletesAfterTheSixthKill) {
    set_map_mode(2);
    start(1, 1, 2);
    kill(1);  // no enemy left: a wave of three is on its way
    EXPECT_EQ(handler->totalEnemies, 3);
    EXPECT_TRUE(handler->sequence_running("startmultienemie"));
    // Together with the first kill this makes five. The sixth opens the panel inside the call,
    // without the one-second wait of the normal missions.
    kill(4);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    kill(1);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
}

}  // namespace
}  // namespace game::testing
