/*
 * Calls the buttons and panel methods of UI_Custom on a small mission scene and checks the panels,
 * time scale, stored values and advert calls they leave behind. A test first calls start(), which
 * stores the player's progress, loads the scene and steps a frame so that the level and map are
 * chosen, and then works through `ui`. Most effects are checked straight after the call; the ones
 * that need time, such as the reward and the reload indicator, are checked after stepping.
 * Settings, the log and the list of advert calls build up within a test, so they are cleared where
 * a later check must see only the newest call.
 */
#include "game/ui/ui_custom.h"

#include <functional>

#include "engine/render/application.h"
#include "engine/ui/label.h"
#include "game_fixture.h"
#include "mission_scene.h"

namespace game::testing {
namespace {

class UICustomTest : public GameTest {
protected:
    // A level of -99 or a negative unlock count leaves that key as it is. Each call loads a new
    // scene, so a `ui` taken before it is no longer valid.
    void start(int selected_level, int unlock = -1) {
        if (selected_level != -99) store("Selected_Level", selected_level);
        if (unlock >= 0) store("Unlock_Level", unlock);
        load_text(mission_scene(1, 2));
        step();
        ui = &component<UI_Custom>("Mission");
    }
    bool active(const std::string& path) { return object(path).active_in_hierarchy(); }
    UI_Custom* ui = nullptr;
};

TEST_F(UICustomTest, BringsTheSelectedLevelAndItsMapIntoPlay) {
    const char* maps[] = {"dust1map", "dust2map", "kvitalymap", "kvofficemap"};
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        start(level);
        // Level0 is included to show that counting starts at 1: no level from 1 to 8 may switch it
        // on.
        for (int n = 0; n <= 8; ++n)
            EXPECT_EQ(active("Levels/Level" + std::to_string(n)), n == level) << n;
        // The four maps repeat, so level 5 plays on (5 - 1) % 4 = 0, dust1map, as level 1 does,
        // and level 8 on kvofficemap.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(active(std::string("Maps/") + maps[m]), m == (level - 1) % 4) << maps[m];
        EXPECT_TRUE(logged("SelectedPlayerPref is: " + std::to_string(level)));
    }
    EXPECT_EQ(engine::Application::instance().target_frame_rate(), 60);
    EXPECT_EQ(engine::Application::instance().quality_level(), 0);
}

TEST_F(UICustomTest, ALevelWithoutAnObjectLeavesEveryLevelAndMapAsPlaced) {
    // Were the map rule applied here, (12 - 1) % 4 would leave only the last map on; instead the
    // first and the last both stay active.
    start(12);
    for (int n = 0; n <= 8; ++n) EXPECT_FALSE(active("Levels/Level" + std::to_string(n)));
    EXPECT_TRUE(active("Maps/dust1map"));  // "any other" level switches no map
    EXPECT_TRUE(active("Maps/kvofficemap"));
}

TEST_F(UICustomTest, PanelsAndTimeScale) {
    start(1);
    struct Case {
        std::function<void(UI_Custom&)> op;
        const char* shown;
        float time_scale;
        const char* banner_call;
    };
    // Pausing and failing stop the time and show a banner, while completion lets the time run and
    // hides it.
    const Case cases[] = {
        {[](UI_Custom& u) { u.pauseGameplay(); }, "Canvas/Pause", 0.0f, "show_banner 1 1"},
        {[](UI_Custom& u) { u.show_levelFailed(); }, "Canvas/LevelFailed", 0.0f, "show_banner 1 1"},
        {[](UI_Custom& u) { u.show_levelComplete(); }, "Canvas/LevelComplete", 1.0f, "hide_banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The rows share one scene, and each leaves the buttons off and perhaps the time stopped.
        // Without this reset a row could pass on what the one before it did.
        world->time.time_scale = 1.0f;
        object(c.shown).set_active(false);
        object("Canvas/GP_Buttons").set_active(true);
        object("Canvas/UIconvas").set_active(true);
        platform::ads::Advertising::instance().clear_calls();
        c.op(*ui);
        EXPECT_TRUE(active(c.shown));
        EXPECT_FALSE(active("Canvas/GP_Buttons"));
        EXPECT_FALSE(active("Canvas/UIconvas"));
        EXPECT_EQ(world->time.time_scale, c.time_scale);
        // Only the last call counts, because a panel may hide the old banner before it shows a new
        // one.
        EXPECT_EQ(ad_calls().back().text(), c.banner_call);
    }
    ui->resume();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_EQ(world->time.time_scale, 1.0f);
    EXPECT_EQ(ad_calls().back().text(), "show_banner 0 1");
    ui->hide_levelFailed();
    EXPECT_FALSE(active("Canvas/LevelFailed"));
    EXPECT_TRUE(active("Canvas/GP_Buttons"));
}

TEST_F(UICustomTest, CompletionRaisesTheUnlockCountOnlyAtTheFrontier) {
    struct Case {
        int level, unlock, expected;
    };
    // The count rises only when the level played equals it: 7 at 7 gives 8. Level 8 at 8 stays, as
    // there is no ninth to unlock, and replaying 5 at 8 or playing 3 at 5 changes nothing.
    const Case cases[] = {{7, 7, 8}, {8, 8, 8}, {5, 8, 8}, {3, 3, 4}, {3, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        start(c.level, c.unlock);
        ui->show_levelComplete();
        EXPECT_EQ(stored("Unlock_Level"), c.expected);
    }
}

// The level's end (won or lost) puts what the level earned in the file at once.
TEST_F(UICustomTest, TheLevelsEndSavesTheStore) {
    const std::function<void(UI_Custom&)> ends[] = {[](UI_Custom& u) { u.show_levelComplete(); },
                                                    [](UI_Custom& u) { u.show_levelFailed(); }};
    int coins = 250;
    for (const auto& end : ends) {
        start(2);
        // Each round stores a different amount, 251 and then 252, so the second cannot pass on
        // what the first left in the file. Storing after start() also makes sure there is
        // something unsaved when the level ends.
        store("coins", ++coins);
        end(*ui);
        // No frame has run since the store was changed, so the save was made by the call itself.
        EXPECT_FALSE(engine::stored_settings().dirty());
        engine::StoredSettings file;
        file.open(engine::stored_settings().path());
        EXPECT_EQ(file.get_int("coins"), coins);
    }
}

TEST_F(UICustomTest, LeavingAlternatesInterstitialAndRewardedVideo) {
    start(3);
    // adChange picks the advert and is then switched over: 1 shows an interstitial and becomes 2,
    // 2 shows a rewarded video and becomes 1.
    store("adChange", 1);
    ui->restart();
    EXPECT_TRUE(logged("ShowInterstitial"));
    EXPECT_EQ(stored("adChange"), 2);
    log.clear();
    ui->next();
    EXPECT_TRUE(logged("ShowRewardedVideo"));
    EXPECT_EQ(stored("adChange"), 1);
    EXPECT_EQ(stored("Selected_Level"), 4);
    // An adChange outside 1 and 2 shows nothing.
    store("adChange", 7);
    // Emptied so that the search for "Show", which both advert messages begin with, cannot match
    // the earlier ones.
    log.clear();
    ui->Rewardedads();
    EXPECT_FALSE(logged("Show"));
}

TEST_F(UICustomTest, NextWrapsAfterTheLastLevel) {
    start(8);
    ui->next();
    EXPECT_EQ(stored("Selected_Level"), 1);
}

TEST_F(UICustomTest, AWatchedRewardedVideoAddsFiftyCoinsOnALaterFrame) {
    start(1);
    store("adChange", 2);
    store("coins", 10);
    ui->Rewardedads();
    EXPECT_EQ(stored("coins"), 10);  // never inside the show call
    // Long enough for the video to end and its reward to arrive in a frame: 10 + 50 = 60.
    step_seconds(60);
    EXPECT_EQ(stored("coins"), 60);
    EXPECT_TRUE(logged("coins added"));
    step();
    EXPECT_EQ(object("Canvas/UIconvas/Coins").get_component<engine::Label>()->text, "60");
}

TEST_F(UICustomTest, ReloadIndicatorHidesTwoSecondsAfterTheFirstReload) {
    start(1);
    // The second reload at 1.0 s must not restart the wait. The panel is still up at 1.95 s and
    // gone at 2.05 s; a restarted wait would have kept it until 3 s.
    ui->reloadingstart();
    step_seconds(1.0);
    ui->reloadingstart();
    step_seconds(0.95);
    EXPECT_TRUE(active("Canvas/Reloading"));
    step_seconds(0.1);
    EXPECT_FALSE(active("Canvas/Reloading"));
}

TEST_F(UICustomTest, HomeMarksTheReturnAndLoadsTheMenu) {
    start(1);
    ui->home();
    EXPECT_EQ(UI_Custom::BackFromGameplay, 1);
    EXPECT_EQ(platform::loading::LoadingScreen::instance().target(), "splash");
}

TEST_F(UICustomTest, AnUnassignedPanelEndsTheCallWithAFault) {
    start(1);
    // The call hides the banner, then needs the panel, then stops the time. With the panel gone it
    // ends in the middle, and the two checks at the end show where.
    ui->LevelFailed = nullptr;
    world->guarded(*ui, "show_levelFailed", [&] { ui->show_levelFailed(); });
    EXPECT_TRUE(logged_fault());
    EXPECT_TRUE(ad_called("hide_banner"));          // the step before stays done
    EXPECT_EQ(world->time.time_scale, 1.0f);        // the steps after do not run
}

TEST_F(UICustomTest, MapModeActivatesItsPairAndNextCyclesTheFlag) {
    // The mode is set before the load because the interface picks its map when the scene starts.
    set_map_mode(3);
    store("Selected_Level", 3);
    load_text(mission_scene(1, 2));
    step();
    ui = &component<UI_Custom>("Mission");
    EXPECT_TRUE(active("Maps/kvitalymode"));
    EXPECT_TRUE(active("Maps/kvitalymap"));
    EXPECT_FALSE(active("Maps/dust1map"));
    // In map mode the stored level 3 is not taken as the level to play, yet next() still moves the
    // stored number on to 4.
    EXPECT_EQ(ui->selectedLevelPrefs, 0);
    ui->next();
    EXPECT_EQ(Main_Menu::kvitaly, 0);
    EXPECT_EQ(Main_Menu::kvoffice, 1);
    EXPECT_EQ(stored("Selected_Level"), 4);
}

}  // namespace
}  // namespace game::testing
