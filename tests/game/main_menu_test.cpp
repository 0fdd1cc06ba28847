/*
 * Loads a menu scene built in code and checks what the main menu does at load, after its first
 * step and when its buttons are called. The map mode and the return-from-gameplay flag are static,
 * while levels and audio preferences go through the stored settings, so tests set what they need
 * before loading. The last two tests leave the menu aside and exercise the audio preferences,
 * first on a settings object alone and then through the sound manager that falls back to it.
 */
#include "game/shell/main_menu.h"

#include "engine/ui/button.h"
#include "game/audio/sound_manager_main_menu.h"
#include "game_fixture.h"
#include "platform/sound/sound_manager.h"

namespace game::testing {
namespace {

// The buttons start not interactable, so one found interactable later was enabled by the menu. The
// count can be below eight to give the menu a short list.
std::string menu_scene(int buttons) {
    std::string objs, refs;
    for (int k = 0; k < buttons; ++k) {
        objs += std::string(k ? "," : "") + "{\"name\": \"L" + std::to_string(k + 1) +
                "\", \"components\": [{\"type\": \"Button\", \"fields\": {\"interactable\": false}}]}";
        // The reference paths follow the same order as the buttons, so list entry 0 is L1.
        refs += std::string(k ? "," : "") + "\"Canvas/Levels/L" + std::to_string(k + 1) + "\"";
    }
    return R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Loading"}, {"name": "Team", "active": false},
      {"name": "Menu1", "active": false}, {"name": "Menu2", "active": false},
      {"name": "Levels", "children": [)" + objs + R"(]}]},
     {"name": "Menu", "components": [{"type": "Main_Menu", "fields": {
        "LoadingImage": "Canvas/Loading", "teammenu": "Canvas/Team", "mainmenu": "Canvas/Menu1",
        "mainmenu2": "Canvas/Menu2", "levels": [)" + refs + R"(]}}]}]})";
}

class MainMenuTest : public GameTest {
protected:
    bool active(const char* path) { return object(path).active_in_hierarchy(); }
    // Levels count from 1, matching the button names.
    bool interactable(int level) {
        return object("Canvas/Levels/L" + std::to_string(level)).get_component<engine::Button>()->interactable;
    }
};

TEST_F(MainMenuTest, FirstEntryShowsTheLoadingImageForSevenSeconds) {
    store("Unlock_Level", 2);
    load_text(menu_scene(8));
    // The stored value of 2 does not limit the list: eight is logged and all eight buttons are
    // enabled. This is checked before any step, so it happens during the load.
    EXPECT_TRUE(logged("Unlocked Levels : 8"));
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(interactable(k)) << k;
    step();
    EXPECT_EQ(stored("adChange"), 1);
    EXPECT_TRUE(ad_called("show_banner 4 1"));
    // The waits end at 6.9 and 7.1 seconds, on either side of the seven-second change.
    step_seconds(6.9);
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FALSE(active("Canvas/Team"));
    step_seconds(0.2);
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(active("Canvas/Team"));
}

TEST_F(MainMenuTest, ComingBackFromGameplayShowsTheForcesAtOnce) {
    // The flag must be set before the load, since the menu chooses between the loading image and
    // the team choice as it starts.
    UI_Custom::BackFromGameplay = 1;
    load_text(menu_scene(8));
    step();
    EXPECT_TRUE(active("Canvas/Team"));
    EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(MainMenuTest, AShortLevelListEnablesWhatItHas) {
    // With three buttons the menu must stop at the end of the list instead of reaching for a
    // fourth.
    load_text(menu_scene(3));
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(interactable(k));
    EXPECT_FALSE(logged_fault());
}

TEST_F(MainMenuTest, PlayingALevelStoresItAndLoadsGameplayBehindTheLoadingScreen) {
    load_text(menu_scene(8));
    step();
    auto& menu = component<Main_Menu>("Menu");
    menu.ctforces();
    EXPECT_TRUE(active("Canvas/Menu1"));
    EXPECT_FALSE(active("Canvas/Team"));
    // One call shows the ad, stores the level and hands the gameplay scene to the loading screen,
    // so all three are checked after it.
    menu.playLevel(6);
    EXPECT_TRUE(ad_called("show_interstitial"));
    EXPECT_EQ(stored("Selected_Level"), 6);
    auto& loading = platform::loading::LoadingScreen::instance();
    EXPECT_EQ(loading.target(), "GamePlay");
    EXPECT_EQ(loading.loading_scene(), "LoadScreen");
    EXPECT_FALSE(loading.manual_activation());
}

TEST_F(MainMenuTest, MapModesAreEnteredOnlyForTheFourMaps) {
    load_text(menu_scene(8));
    step();
    auto& menu = component<Main_Menu>("Menu");
    // Number 5 is refused with a log line and leaves no mode set. The valid call below shows that
    // the refusal does not block a later choice, and that the map number is also stored as the
    // level.
    menu.playMapMode(5);
    EXPECT_FALSE(any_map_mode());
    EXPECT_TRUE(logged("Map mode 5 does not exist"));
    menu.playMapMode(2);
    EXPECT_EQ(current_map_mode(), 2);
    EXPECT_EQ(stored("Selected_Level"), 2);
}

TEST_F(MainMenuTest, AudioPreferencesPersistUnderTheirFourKeys) {
    SoundManagerMain_Menu s;
    s.SoundVolumeCorrection = 0.8f;
    // Nothing is stored yet, so the load gives the defaults: full volume and not muted.
    s.LoadMain_Menu();
    EXPECT_EQ(s.GetMusicVolume(), 1.0f);
    EXPECT_FALSE(s.GetSoundMuted());
    s.SetSoundVolume(0.5f);
    // The corrected volume is the volume times the correction, 0.5 * 0.8 = 0.4. The stored value
    // below is the uncorrected 0.5.
    EXPECT_FLOAT_EQ(s.GetSoundVolumeCorrected(), 0.4f);
    EXPECT_EQ(engine::stored_settings().get_float("SM_SoundVolume", -1), 0.5f);
    EXPECT_EQ(stored("SM_MusicMute"), 0);  // every save writes all four keys
    store("SM_MusicMute", 2);               // not exactly 1: not muted
    s.LoadMain_Menu();
    EXPECT_FALSE(s.GetMusicMuted());
    s.SetMusicMuted(true);
    // A second object shares nothing with the first but the stored settings, so a mute seen here
    // was really saved.
    SoundManagerMain_Menu fresh;
    fresh.LoadMain_Menu();
    EXPECT_TRUE(fresh.GetMusicMuted());
}

TEST_F(MainMenuTest, WithoutItsAssetFileTheSoundManagerKeepsTheStoredPreferences) {
    // The folder and the preferences are prepared before this test asks for the manager, so its
    // fallback settings have stored values to load.
    world->assets_dir = temp_.str();  // no settings/SoundManagerMain_Menu.json
    engine::stored_settings().set_float("SM_SoundVolume", 0.5f);
    store("SM_MusicMute", 1);
    store("SM_SoundMute", 2);  // not exactly 1: not muted
    auto& manager = platform::sound::SoundManager::instance();
    EXPECT_EQ(logged_count("SoundManagerMain_Menu not founded resources. Using default Main_Menu"), 1u);
    EXPECT_FALSE(manager.settings_provided());
    // The fallback is the game's own settings class, which is why the preferences are read from
    // the game's keys.
    ASSERT_NE(dynamic_cast<SoundManagerMain_Menu*>(&manager.settings()), nullptr);
    EXPECT_FLOAT_EQ(manager.settings().GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager.settings().GetMusicVolume(), 1.0f);
    EXPECT_TRUE(manager.music_muted());
    EXPECT_FALSE(manager.sound_muted());
    EXPECT_TRUE(manager.settings().auto_pause());
    EXPECT_FLOAT_EQ(manager.settings().music_fade_time(), 2.0f);
    manager.set_music_volume(0.25f);  // stored at once, all four keys
    EXPECT_FLOAT_EQ(engine::stored_settings().get_float("SM_MusicVolume", -1), 0.25f);
    // The stored 2 was read as not muted, and saving the volume writes that state back as 0. The
    // music mute was read as true and is written back as 1.
    EXPECT_EQ(stored("SM_SoundMute"), 0);
    EXPECT_EQ(stored("SM_MusicMute"), 1);
}

}  // namespace
}  // namespace game::testing
