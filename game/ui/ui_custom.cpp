/*
 * Drives the gameplay scene from integers kept in storage. At start, on_created either turns on
 * the objects of the current map mode or reads the stored level and activates its object;
 * on_before_first_frame then picks the map from the stored level. During play, each panel replaces
 * the touch buttons and the main canvas, and the failure and pause panels also stop time until
 * their closing methods run. The methods that leave the level give the advertisements their turn
 * and then load a scene; next() first stores which level or map mode the gameplay scene will find
 * when it starts again.
 */
#include "game/ui/ui_custom.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/render/application.h"
#include "engine/scene/world.h"
#include "game/ads/ads.h"
#include "game/audio/interface_sound.h"
#include "game/shell/main_menu.h"
#include "game/shell/progress.h"

namespace game {

engine::Ref<UI_Custom> UI_Custom::_instance;
// Static, so the 1 that home() sets outlives this scene's interface object.
int UI_Custom::BackFromGameplay = 0;

ENGINE_TYPE(UI_Custom, "UI_Custom") {
    t.field("GP_Buttons", &UI_Custom::GP_Buttons);
    t.field("LevelComplete", &UI_Custom::LevelComplete);
    t.field("LevelFailed", &UI_Custom::LevelFailed);
    t.field("PauseDailoug", &UI_Custom::PauseDailoug);
    t.field("levels", &UI_Custom::levels);
    t.field("selectedLevelPrefs", &UI_Custom::selectedLevelPrefs);
    t.field("unlockedLevelPrefs", &UI_Custom::unlockedLevelPrefs);
    t.field("cointxt", &UI_Custom::cointxt);
    t.field("dust1mode", &UI_Custom::dust1mode);
    t.field("dust2mode", &UI_Custom::dust2mode);
    t.field("kvitalymode", &UI_Custom::kvitalymode);
    t.field("kvofficemode", &UI_Custom::kvofficemode);
    t.field("dust1map", &UI_Custom::dust1map);
    t.field("dust2map", &UI_Custom::dust2map);
    t.field("kvitalymap", &UI_Custom::kvitalymap);
    t.field("kvofficemap", &UI_Custom::kvofficemap);
    t.field("UIconvas", &UI_Custom::UIconvas);
    t.field("reloadingbox", &UI_Custom::reloadingbox);
    t.field("failedKilled", &UI_Custom::failedKilled);
    t.field("failedBomb", &UI_Custom::failedBomb);
    t.operation("hide_GPbuttons", &UI_Custom::hide_GPbuttons);
    t.operation("show_GPbuttons", &UI_Custom::show_GPbuttons);
    t.operation("reloadingstart", &UI_Custom::reloadingstart);
    t.operation("show_levelComplete", &UI_Custom::show_levelComplete);
    t.operation("hide_levelComplete", &UI_Custom::hide_levelComplete);
    t.operation("show_levelFailed", &UI_Custom::show_levelFailed);
    t.operation("hide_levelFailed", &UI_Custom::hide_levelFailed);
    t.operation("bomb_went_off", &UI_Custom::bomb_went_off);
    t.operation("home", &UI_Custom::home);
    t.operation("restart", &UI_Custom::restart);
    t.operation("next", &UI_Custom::next);
    t.operation("pauseGameplay", &UI_Custom::pauseGameplay);
    t.operation("resume", &UI_Custom::resume);
    t.operation("Rewardedads", &UI_Custom::Rewardedads);
    t.operation("CompleteMethod", &UI_Custom::CompleteMethod);
    // reloadingstart() starts the sequence by this name, so the two strings must stay the same.
    t.sequence("reloadoff", &UI_Custom::reloadoff);
}

void UI_Custom::on_created() {
    ads::initialise();
    // In a map mode the stored levels are not read, so selectedLevelPrefs and unlockedLevelPrefs
    // keep the values they already had.
    if (any_map_mode()) {
        select_mode_objects();
        return;
    }
    unlockedLevelPrefs = read_int(keys::unlock_level, 1);
    selectedLevelPrefs = read_int(keys::selected_level, 1);
    engine::Log::info("SelectedPlayerPref is: " + std::to_string(selectedLevelPrefs));
    // Everything goes off first, then one level comes on. The stored number is the index itself,
    // so the default 1 activates levels[1], the second entry; a number outside the list leaves
    // them all off.
    for (auto& level : levels) level->set_active(false);
    if (selectedLevelPrefs >= 0 && selectedLevelPrefs < int(levels.size()))
        levels[size_t(selectedLevelPrefs)]->set_active(true);
}

void UI_Custom::select_mode_objects() {
    int mode = current_map_mode();
    if (mode == 0) return;
    engine::Ref<engine::SceneObject>* order[] = {&dust1mode, &dust1map,    &dust2mode,
                                                 &dust2map,  &kvitalymode, &kvitalymap,
                                                 &kvofficemode, &kvofficemap};
    // The array holds a mode object and its map side by side, so k / 2 + 1 gives both the same
    // mode number: k = 4 and k = 5 give 3, the kvitaly pair. Adding a mode means adding a pair
    // here and raising the 8.
    for (int k = 0; k < 8; ++k) (*order[k])->set_active(k / 2 + 1 == mode);
}

void UI_Custom::show_level_map(int level) {
    int map = map_of_level(level);
    // Map 0 leaves the maps as they are. Otherwise exactly one is on: map 2 matches k = 1,
    // dust2map. The order of the array must follow the numbering of map_of_level.
    if (map == 0) return;
    engine::Ref<engine::SceneObject>* maps[] = {&dust1map, &dust2map, &kvitalymap, &kvofficemap};
    for (int k = 0; k < 4; ++k) (*maps[k])->set_active(k + 1 == map);
}

void UI_Custom::on_before_first_frame() {
    engine::Application& app = engine::Application::instance();
    app.set_target_frame_rate(60);
    app.set_quality_level(0);
    // Before this line runs, _instance does not yet lead to this interface.
    _instance = this;
    show_level_map(read_int(keys::selected_level, 0));
}

void UI_Custom::on_frame() {
    // Allocation-free in steady state: the text buffer keeps its capacity.
    char digits[16];
    // Sixteen characters hold a 32-bit int with room to spare (the longest, -2147483648, takes
    // 11), so the conversion cannot run out of space. to_chars writes no terminator, which is why
    // the text is assigned from a pointer range.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, read_int(keys::coins, 0));
    (void)ec;
    coin_text_.assign(digits, end);
    if (cointxt->text != coin_text_) cointxt->text = coin_text_;
}

void UI_Custom::hide_GPbuttons() { GP_Buttons->set_active(false); }
void UI_Custom::show_GPbuttons() { GP_Buttons->set_active(true); }

void UI_Custom::reloadingstart() {
    reloadingbox->set_active(true);
    start_sequence("reloadoff");
}

engine::Sequence UI_Custom::reloadoff() {
    co_await engine::wait_seconds(2.0f);
    reloadingbox->set_active(false);
}

void UI_Custom::show_levelComplete() {
    ads::hide_banner();
    LevelComplete->set_active(true);
    GP_Buttons->set_active(false);
    UIconvas->set_active(false);
    // Only finishing the newest unlocked level opens another: 3 selected with 3 unlocked stores 4,
    // while replaying 2 with 3 unlocked stores nothing. Level 7 can still open 8, and the first
    // test stops it there.
    if (selectedLevelPrefs <= 7 && selectedLevelPrefs == unlockedLevelPrefs)
        write_int(keys::unlock_level, read_int(keys::unlock_level, 1) + 1);
    save_progress();  // the level's coins and the unlock, on disk
}

void UI_Custom::hide_levelComplete() {
    LevelComplete->set_active(false);
    GP_Buttons->set_active(true);
    UIconvas->set_active(true);
}

void UI_Custom::show_levelFailed() {
    ads::hide_banner();
    LevelFailed->set_active(true);
    // Reads bomb_went_off_ as it is now, so bomb_went_off() has to be called before the panel
    // opens.
    show_fail_reason();
    GP_Buttons->set_active(false);
    UIconvas->set_active(false);
    // The banner moves to TOP2 while the panel is open; hide_levelFailed() hides it and shows it
    // at TOP again.
    ads::show_banner(ads::TOP2, ads::SmartBanner);
    world().time.time_scale = 0.0f;
    save_progress();  // the coins the level earned, on disk
}

void UI_Custom::hide_levelFailed() {
    ads::hide_banner();
    world().time.time_scale = 1.0f;
    LevelFailed->set_active(false);
    GP_Buttons->set_active(true);
    UIconvas->set_active(true);
    ads::show_banner(ads::TOP, ads::SmartBanner);
}

void UI_Custom::pauseGameplay() {
    play_interface_sound("Button2");
    ads::show_interstitial();
    ads::hide_banner();
    PauseDailoug->set_active(true);
    GP_Buttons->set_active(false);
    UIconvas->set_active(false);
    ads::show_banner(ads::TOP2, ads::SmartBanner);
    // Stops scaled game time behind the dialog; resume() sets it back to 1.
    world().time.time_scale = 0.0f;
}

void UI_Custom::resume() {
    play_interface_sound("Button2");
    ads::hide_banner();
    PauseDailoug->set_active(false);
    GP_Buttons->set_active(true);
    UIconvas->set_active(true);
    ads::show_banner(ads::TOP, ads::SmartBanner);
    world().time.time_scale = 1.0f;
}

void UI_Custom::home() {
    BackFromGameplay = 1;
    play_interface_sound("Button2");
    ads::hide_banner();
    Rewardedads();
    load_through_loading_screen(scenes::menu);
}

void UI_Custom::restart() {
    play_interface_sound("Button2");
    ads::hide_banner();
    Rewardedads();
    load_through_loading_screen(scenes::gameplay);
}

void UI_Custom::next() {
    ads::hide_banner();
    Rewardedads();
    // Three cases: past level 7 the stored level wraps to 1; in ordinary play it goes up by one,
    // say 3 to 4; in a map mode the mode moves on instead.
    if (selectedLevelPrefs > 7) {
        write_int(keys::selected_level, 1);
    } else if (!any_map_mode()) {
        write_int(keys::selected_level, read_int(keys::selected_level, 1) + 1);
    } else {
        // A map mode hands its 1 on to the next map in the cycle; without a
        // flag at 1 nothing loads. The stored level follows the new map so the
        // gameplay scene does not bring the old mode's map back into play.
        int mode = current_map_mode();
        if (mode == 0) return;
        // Cycles through 1 to 4: mode 2 gives 3, and mode 4 gives 4 % 4 + 1 = 1.
        int following = mode % 4 + 1;
        set_map_mode(following);
        write_int(keys::selected_level, following);
    }
    load_through_loading_screen(scenes::gameplay);
}

// Alternates between the two kinds of advertisement. The turn is kept in storage, so it carries
// over scene loads: 1 shows an interstitial and stores 2, 2 shows a rewarded video and stores 1.
// With any other value, including the default 0, nothing is shown and the value stays.
void UI_Custom::Rewardedads() {
    int ad_change = read_int(keys::ad_change, 0);
    if (ad_change == 1) {
        ads::show_interstitial();
        engine::Log::info("ShowInterstitial");
        write_int(keys::ad_change, 2);
    } else if (ad_change == 2) {
        // The gameplay scene may be gone when the video ends (home, restart and
        // next load another scene at once); the coins are the player's all the same.
        ads::show_rewarded_video([](bool completed) { award_video_coins(completed); });
        engine::Log::info("ShowRewardedVideo");
        write_int(keys::ad_change, 1);
    }
}

void UI_Custom::CompleteMethod(bool completed) { award_video_coins(completed); }

void UI_Custom::award_video_coins(bool completed) {
    if (!completed) return;
    engine::Log::info("coins added");
    add_coins(50);
}

void UI_Custom::show_fail_reason() {
    // Both lines are optional, hence the null checks. Their conditions are opposites, so at most
    // one shows, and the flag is not cleared once set.
    if (engine::SceneObject* killed = failedKilled.get()) killed->set_active(!bomb_went_off_);
    if (engine::SceneObject* bomb = failedBomb.get()) bomb->set_active(bomb_went_off_);
}

}  // namespace game
