/*
 * Runs the menu from its first screen to the start of a level or map mode. Creation sets up the
 * level buttons, the first frame decides whether the team menu appears at once or after a delay,
 * and button operations switch menus or start play. The choice reaches the gameplay scene through
 * the static map-mode flags and the stored level number, so both are set before the load is
 * requested.
 */
#include "game/shell/main_menu.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/render/application.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/ads/ads.h"
#include "game/audio/interface_sound.h"
#include "game/shell/progress.h"
#include "game/ui/ui_custom.h"

namespace game {

// Static, so the chosen mode outlives the menu object when the scene changes.
int Main_Menu::dust1 = 0;
int Main_Menu::dust2 = 0;
int Main_Menu::kvitaly = 0;
int Main_Menu::kvoffice = 0;

ENGINE_TYPE(Main_Menu, "Main_Menu") {
    t.field("LoadingImage", &Main_Menu::LoadingImage);
    t.field("mainmenu", &Main_Menu::mainmenu);
    t.field("mainmenu2", &Main_Menu::mainmenu2);
    t.field("teammenu", &Main_Menu::teammenu);
    t.field("levels", &Main_Menu::levels);
    t.field("unlockLevelPrefs", &Main_Menu::unlockLevelPrefs);
    t.field("storeAddress", &Main_Menu::storeAddress);
    t.operation("initialize_LSS", &Main_Menu::initialize_LSS);
    t.operation("ctforces", &Main_Menu::ctforces);
    t.operation("tforces", &Main_Menu::tforces);
    t.operation("playLevel", &Main_Menu::playLevel);
    t.operation("ads", &Main_Menu::ads);
    t.operation("playMapMode", &Main_Menu::playMapMode);
    t.sequence("LoadingDelay", &Main_Menu::LoadingDelay);
}

// Each comparison yields 0 or 1, so mode 3 sets kvitaly and clears the other three. A number
// outside 1 to 4 clears all of them, as 0 does.
void set_map_mode(int mode) {
    Main_Menu::dust1 = mode == 1;
    Main_Menu::dust2 = mode == 2;
    Main_Menu::kvitaly = mode == 3;
    Main_Menu::kvoffice = mode == 4;
}

int current_map_mode() {
    if (Main_Menu::dust1 == 1) return 1;
    if (Main_Menu::dust2 == 1) return 2;
    if (Main_Menu::kvitaly == 1) return 3;
    if (Main_Menu::kvoffice == 1) return 4;
    return 0;
}

// Counts any nonzero flag, while current_map_mode() accepts only 1. The two agree as long as the
// flags are written through set_map_mode().
bool any_map_mode() {
    return Main_Menu::dust1 != 0 || Main_Menu::dust2 != 0 || Main_Menu::kvitaly != 0 ||
           Main_Menu::kvoffice != 0;
}

void Main_Menu::on_created() {
    ads::initialise();
    write_int(keys::unlock_level, 8);
    initialize_LSS();
}

void Main_Menu::initialize_LSS() {
    unlockLevelPrefs = read_int(keys::unlock_level, 1);
    engine::Log::info("Unlocked Levels : " + std::to_string(unlockLevelPrefs));
    // Bounded by the count and by the list, so a count of 8 with 5 buttons stops after the fifth.
    // Buttons past the count are left as the scene set them, not disabled.
    for (int k = 0; k < unlockLevelPrefs && k < int(levels.size()); ++k)
        levels[size_t(k)]->require_component<engine::Button>().interactable = true;
}

void Main_Menu::show_team_menu() {
    LoadingImage->set_active(false);
    teammenu->set_active(true);
    mainmenu->set_active(false);
    mainmenu2->set_active(false);
}

void Main_Menu::on_before_first_frame() {
    // Any value other than 0 or 1 leaves the menu objects as the scene has them.
    if (UI_Custom::BackFromGameplay == 0) start_sequence("LoadingDelay");
    else if (UI_Custom::BackFromGameplay == 1) show_team_menu();
    write_int(keys::ad_change, 1);
    world().time.time_scale = 1.0f;
    ads::show_banner(ads::BOTTOM2, ads::SmartBanner);
}

engine::Sequence Main_Menu::LoadingDelay() {
    co_await engine::wait_seconds(7.0f);
    show_team_menu();
}

void Main_Menu::ctforces() {
    play_interface_sound("Button6");
    teammenu->set_active(false);
    mainmenu->set_active(true);
}

void Main_Menu::tforces() {
    play_interface_sound("Button6");
    teammenu->set_active(false);
    mainmenu2->set_active(true);
}

void Main_Menu::playLevel(int i) {
    play_interface_sound("Button11");
    ads::show_interstitial();
    // A level leaves any map mode played before it in this run.
    set_map_mode(0);
    write_int(keys::selected_level, i);
    load_through_loading_screen(scenes::gameplay);
}

void Main_Menu::ads() {
    play_interface_sound("Button");
    engine::Application::instance().open_url(storeAddress);
}

// The range test comes first, so a refused number plays no sound, shows no ad and leaves the
// current mode alone.
void Main_Menu::playMapMode(int mode) {
    if (mode < 1 || mode > 4) {
        engine::Log::error("Map mode " + std::to_string(mode) + " does not exist (1 to 4)");
        return;
    }
    play_interface_sound("Button11");
    ads::show_interstitial();
    enter_map_mode(mode);
}

// Shared by the menu and the console command. It does not check the range itself; both callers
// pass only 1 to 4.
void enter_map_mode(int mode) {
    set_map_mode(mode);
    // Level `mode` is played on map `mode`: the gameplay scene brings the
    // stored level's map into play after the mode's own choice.
    write_int(keys::selected_level, mode);
    load_through_loading_screen(scenes::gameplay);
}

}  // namespace game
