#pragma once
// A small arena for the kit's player tests, written as the scene file
// "PlayerArena" into the test's own assets folder (so the player's reload by
// scene name finds it): a floor, a wall at z 10, a low ceiling over x -8 (its
// underside 1.5 above the floor), a 0.25 step at x 7..9, a ramp rising
// toward -z behind the start, the HUD's damage flash and fade, and the kit
// menu with Resume and Restart. With `mission`, the game's mission controller
// and gameplay interface come too (they move the player to (5, 0, 7) facing +x).
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/character_controller.h"
#include "game/game_fixture.h"
#include "game/mission_scene.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/player/kit_menu.h"

namespace fpskit::testing {

inline std::string arena_objects(const std::string& player_fields) {
    return R"(
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"name": "Wall", "position": [0, 1.5, 10.5], "components": [{"type": "BoxCollider", "fields": {"size": [20, 3, 1]}}]},
  {"name": "LowCeiling", "position": [-8, 2.0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [3, 1, 3]}}]},
  {"name": "Step", "position": [8, 0.125, 0], "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.25, 4]}}]},
  {"name": "Ramp", "position": [0, 1.0, -10], "rotation": [15, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [3, 0.2, 8]}}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [
     {"type": "CharacterController", "fields": {"centre": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
     {"type": "FpsInput", "fields": {"mainCamera": "Player/PlayerCamera", "range": 500}},
     {"type": "FpsPlayer", "fields": {"damage_flash": "HUD/DamageFlash", "fade": "HUD/Fade")" +
           player_fields + R"(}}],
   "children": [{"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]}]},
  {"name": "HUD", "children": [
     {"name": "DamageFlash", "components": [{"type": "Image", "fields": {"color": [1, 0, 0, 0]}}]},
     {"name": "Fade", "active": false, "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]}]},
  {"name": "KitMenuPanel", "active": false, "children": [
     {"name": "Resume", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [{"target": "Kit", "type": "KitMenu", "operation": "resume"}]}}]},
     {"name": "Restart", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [{"target": "Kit", "type": "KitMenu", "operation": "restart"}]}}]}]},
  {"name": "Kit", "components": [{"type": "KitMenu", "fields": {"panel": "KitMenuPanel", "player": "Player",
     "buttons": ["KitMenuPanel/Resume", "KitMenuPanel/Restart"]}}]})";
}

inline std::string arena_scene(bool mission, const std::string& player_fields) {
    if (!mission) return "{\"objects\": [" + arena_objects(player_fields) + "]}";
    std::string s = game::testing::mission_scene(2, 4);
    const std::string plain_player = R"({"name": "Player", "position": [0, 0, 0]})";
    s.replace(s.find(plain_player), plain_player.size(), arena_objects(player_fields));
    return s;
}

class PlayerTest : public game::testing::GameTest {
protected:
    // Loads the arena as the scene "PlayerArena" and runs its first frame.
    // `player_fields` adds fields to the FpsPlayer (", \"name\": value").
    void start(bool mission = false, const std::string& player_fields = R"(, "head_bob": false)") {
        std::filesystem::create_directories(dir_ + "/scenes");
        std::ofstream(dir_ + "/scenes/PlayerArena.json") << arena_scene(mission, player_fields);
        world->assets_dir = dir_;
        load_scene("PlayerArena");
        step();
    }
    FpsPlayer& player() { return component<FpsPlayer>("Player"); }
    FpsInput& input() { return component<FpsInput>("Player"); }
    KitMenu& menu() { return component<KitMenu>("Kit"); }
    engine::CharacterController& controller() {
        return component<engine::CharacterController>("Player");
    }
    engine::Vec3 position() { return object("Player").transform().position(); }
    float eye_y() { return object("Player/PlayerCamera").transform().local_position().y; }
    float horizontal_speed() {
        engine::Vec3 v = player().velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    void walk(float x, float y) {
        input().scripted.move = {x, y};
        input().scripted.move_frames = (x == 0 && y == 0) ? 0 : -1;
    }
    void hurt(float damage, engine::SceneObject* shooter = nullptr) {
        Hit hit;
        hit.damage = damage;
        hit.shooter = shooter;
        player().take_hit(hit);
    }
    size_t scene_loads() { return logged_count("Scene \"PlayerArena\" loaded"); }
    // The index of the first log line containing `text` (the line count when none).
    size_t line_of(std::string_view text) {
        const auto& lines = log.lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return i;
        return lines.size();
    }
};

}  // namespace fpskit::testing
