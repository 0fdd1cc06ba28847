#pragma once
// The game's persistent progress and the names that tie the shell together:
// the stored-settings keys, the scene names and the level numbering. Every
// behaviour that reads or writes progress takes its names from here.
#include <string_view>

namespace game {

namespace keys {
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view selected_level = "Selected_Level";
inline constexpr std::string_view unlock_level = "Unlock_Level";
inline constexpr std::string_view ad_change = "adChange";
}  // namespace keys

namespace scenes {
inline constexpr std::string_view menu = "splash";
inline constexpr std::string_view gameplay = "GamePlay";
inline constexpr std::string_view loading = "LoadScreen";
inline constexpr std::string_view big_scene = "BigScene";
inline constexpr std::string_view loading_press_to_continue = "LoadScreenPressToContinue";
}  // namespace scenes

inline constexpr int level_count = 8;

// The map a level is played on: 1 dust1map, 2 dust2map, 3 kvitalymap,
// 4 kvofficemap; 0 for a level outside 1..8.
inline int map_of_level(int level) {
    if (level < 1 || level > level_count) return 0;
    return (level - 1) % 4 + 1;
}

// Reads and writes of the stored progress (integers only).
int read_int(std::string_view key, int def);
void write_int(std::string_view key, int value);
void save_progress();
// Adds coins to the stored count (without saving). The count stops at the
// largest integer instead of wrapping, so an award never lowers it.
void add_coins(int amount);

// Loads a scene through the loading screen "LoadScreen" with automatic activation.
void load_through_loading_screen(std::string_view scene);

}  // namespace game
