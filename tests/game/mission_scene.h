/*
 * Writes a scene as JSON text from a pack count and an enemy count. Loops first build the repeated
 * parts, both the objects and the paths that refer to them, and the final literal joins these with
 * the fixed objects and the two components. References are plain paths, so an object renamed in
 * one place must be renamed in the other and in the tests that look it up.
 */
#pragma once
// A small gameplay scene for game tests: the mission controller with `packs`
// enemy packs, the gameplay interface with its panels, two level objects with
// their objective holders, the four maps and the mode objects.
#include <string>

namespace game::testing {

// The two numbers are independent. Each pack holds two enemies, so 4 packs match 8 enemies, but a
// test may pass 7 to get an odd count.
inline std::string mission_scene(int packs, int total_enemies) {
    std::string pack_objects, pack_refs;
    for (int p = 0; p < packs; ++p) {
        std::string name = "Pack" + std::to_string(p);
        // Only the first pack starts active; the later ones wait for the controller, which lets a
        // test see each one arrive.
        pack_objects += std::string(p ? "," : "") + R"({"name": ")" + name + R"(", "active": )" +
                        (p == 0 ? "true" : "false") + R"(, "children": [{"name": "E1"}, {"name": "E2"}]})";
        // Refers to the pack by its place under Level, in the order of activation.
        pack_refs += std::string(p ? "," : "") + "\"Level/" + name + "\"";
    }
    std::string levels;
    // Runs from 0 to 8, nine objects, so an index into the list equals the number in the name.
    for (int n = 0; n <= 8; ++n) levels += std::string(n ? "," : "") + "{\"name\": \"Level" + std::to_string(n) + "\"}";
    std::string level_refs;
    for (int n = 0; n <= 8; ++n) level_refs += std::string(n ? "," : "") + "\"Levels/Level" + std::to_string(n) + "\"";
    std::string holders;
    // Holders run from 1 to 8 and start active, with an inactive task inside. Activating the task
    // is then enough to make it visible, and a level outside that range has no holder.
    for (int n = 1; n <= 8; ++n)
        holders += std::string(n > 1 ? "," : "") + "{\"name\": \"Objective" + std::to_string(n) +
                   "\", \"children\": [{\"name\": \"Task" + std::to_string(n) + "\", \"active\": false}]}";
    // The spawn point differs from the player's position and is turned, so placing the player
    // shows in both position and direction. The panels start inactive so that opening one can be
    // seen, while the maps and mode objects start active. The enemy count is inserted without
    // quotes because the field is a number.
    return R"({"objects": [
  {"name": "Spawn", "position": [5, 0, 7], "rotation": [0, 90, 0]},
  {"name": "Player", "position": [0, 0, 0]},
  {"name": "Friends", "children": [{"name": "F1"}, {"name": "F2"}]},
  {"name": "Level", "children": [)" + pack_objects + R"(]},
  {"name": "Levels", "children": [)" + levels + R"(]},
  {"name": "Objectives", "children": [)" + holders + R"(]},
  {"name": "Maps", "children": [{"name": "dust1map"}, {"name": "dust2map"}, {"name": "kvitalymap"}, {"name": "kvofficemap"},
     {"name": "dust1mode"}, {"name": "dust2mode"}, {"name": "kvitalymode"}, {"name": "kvofficemode"}]},
  {"name": "Canvas", "children": [
     {"name": "GP_Buttons"},
     {"name": "UIconvas", "children": [
        {"name": "Coins", "components": [{"type": "Label"}]},
        {"name": "EnemiesLeft", "components": [{"type": "Label"}]},
        {"name": "Killed", "components": [{"type": "Label"}]}]},
     {"name": "LevelComplete", "active": false},
     {"name": "LevelFailed", "active": false},
     {"name": "Pause", "active": false},
     {"name": "Reloading", "active": false}]},
  {"name": "Mission", "components": [
     {"type": "LevelHandler", "fields": {
        "PlayerSpawnPosition": "Spawn", "Player": "Player", "friendlist": "Friends",
        "eneTxt": "Canvas/UIconvas/EnemiesLeft", "killedTxt": "Canvas/UIconvas/Killed",
        "totalEnemies": )" + std::to_string(total_enemies) + R"(, "EnemiesPack": [)" + pack_refs + R"(]}},
     {"type": "UI_Custom", "fields": {
        "GP_Buttons": "Canvas/GP_Buttons", "LevelComplete": "Canvas/LevelComplete",
        "LevelFailed": "Canvas/LevelFailed", "PauseDailoug": "Canvas/Pause",
        "UIconvas": "Canvas/UIconvas", "reloadingbox": "Canvas/Reloading",
        "cointxt": "Canvas/UIconvas/Coins", "levels": [)" + level_refs + R"(],
        "dust1map": "Maps/dust1map", "dust2map": "Maps/dust2map", "kvitalymap": "Maps/kvitalymap",
        "kvofficemap": "Maps/kvofficemap", "dust1mode": "Maps/dust1mode", "dust2mode": "Maps/dust2mode",
        "kvitalymode": "Maps/kvitalymode", "kvofficemode": "Maps/kvofficemode"}}]}
]})";
}

}  // namespace game::testing
