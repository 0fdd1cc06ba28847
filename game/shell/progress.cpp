/*
 * Thin wrappers over the engine's stored settings and the loading screen; writes change the
 * settings, and save_progress is the separate step that asks for them to be saved.
 */
#include "game/shell/progress.h"

#include <algorithm>
#include <limits>

#include "engine/settings/stored_settings.h"
#include "platform/loading/loading_screen.h"

namespace game {

int read_int(std::string_view key, int def) { return engine::stored_settings().get_int(key, def); }
void write_int(std::string_view key, int value) { engine::stored_settings().set_int(key, value); }
void save_progress() { engine::stored_settings().save(); }

void add_coins(int amount) {
    const int have = read_int(keys::coins, 0);
    // Room is measured from at least 0, so the subtraction cannot overflow on a negative count.
    // With 2147483600 stored, room is 47 and an award of 50 stores 2147483647.
    const int room = std::numeric_limits<int>::max() - std::max(have, 0);
    write_int(keys::coins, amount > room ? std::numeric_limits<int>::max() : have + amount);
}

void load_through_loading_screen(std::string_view scene) {
    platform::loading::LoadingScreen::instance().load(scene, false, scenes::loading);
}

}  // namespace game
