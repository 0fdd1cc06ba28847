#pragma once
// A gameplay scene for the kit's weapon and damage tests: the mission
// controller and gameplay interface of the game tests, plus a shooter (input,
// camera, rifle "M4NEW", knife "Knife", switcher), the kit's ammo label and the
// game's ammo mirror, a kill camera and crosshair, and a soldier "Target"
// standing 10 m in front of the camera (body and "Head" tagged "Flesh").
// The rifle starts without spread or recoil so that shots go where the eye looks.
// With the pistol, a semi-automatic "Pistol" (12 rounds, 24 spare, no spread or
// recoil either) is a third weapon of the switcher, and the ammo label and a
// crosshair follow it while it is out.
#include <string>

#include "engine/core/random.h"
#include "game/game_fixture.h"
#include "game/kit/ammo_bullets.h"
#include "game/kit/player_pref.h"
#include "game/mission_scene.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/weapons/melee_weapon.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace fpskit::testing {

inline std::string kit_objects() {
    return R"(
  {"name": "Shooter", "components": [{"type": "FpsInput", "fields": {"mainCamera": "Shooter/Eye", "range": 500}}],
   "children": [{"name": "Eye", "position": [0, 1.6, 0],
     "components": [{"type": "Camera"},
       {"type": "WeaponSwitcher", "fields": {"input": "Shooter", "rifle": "Shooter/Eye/M4NEW", "knife": "Shooter/Eye/Knife"}}],
     "children": [
       {"name": "M4NEW", "position": [0.2, -0.2, 0.4], "components": [{"type": "Weapon", "fields": {
          "input": "Shooter", "eye": "Shooter/Eye", "muzzle_flash": "Shooter/Eye/M4NEW/Flash",
          "hit_marker": "Hud/HitMarker",
          "base_spread": 0, "move_spread": 0, "shot_spread": 0, "recoil_pitch": 0, "recoil_yaw": 0}}],
        "children": [{"name": "Flash", "active": false}]},
       {"name": "Knife", "active": false, "components": [{"type": "MeleeWeapon", "fields": {"input": "Shooter", "eye": "Shooter/Eye"}}]}]}]},
  {"name": "Hud", "children": [
     {"name": "KitAmmo", "components": [{"type": "Label"}, {"type": "AmmoLabel", "fields": {"weapon": "Shooter/Eye/M4NEW"}}]},
     {"name": "AmmoBullets", "components": [{"type": "Label", "fields": {"text": "scene text"}}, {"type": "AmmoBullets", "fields": {"txt": "Hud/AmmoBullets"}}]},
     {"name": "Crosshair"},
     {"name": "HitMarker", "active": false},
     {"name": "EnemyCam", "active": false}]},
  {"name": "Target", "position": [0, 0, 10], "tag": "Flesh", "components": [
     {"type": "CharacterDamage", "fields": {"hit_points": 1000, "max_hit_points": 1000,
        "enemycam": "Hud/EnemyCam", "crosshair": "Hud/Crosshair", "slowmotion_chance": 1,
        "onDie": [{"target": "Mission", "type": "LevelHandler", "operation": "enemy_killed"}]}},
     {"type": "BoxCollider", "fields": {"size": [0.6, 1.4, 0.4], "centre": [0, 0.7, 0]}}],
   "children": [{"name": "Head", "position": [0, 1.7, 0], "tag": "Flesh",
                 "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}]}]}
)";
}

inline void replace_once(std::string& s, const std::string& what, const std::string& with) {
    s.replace(s.find(what), what.size(), with);
}

inline std::string kit_objects_with_pistol() {
    std::string s = kit_objects();
    replace_once(s, R"("knife": "Shooter/Eye/Knife"})",
                 R"("knife": "Shooter/Eye/Knife", "pistol": "Shooter/Eye/Pistol"})");
    replace_once(s, R"({"name": "Knife", "active": false,)", R"(
       {"name": "Pistol", "active": false, "components": [{"type": "Weapon", "fields": {
          "input": "Shooter", "eye": "Shooter/Eye", "automatic": false, "rounds_per_minute": 400,
          "damage": 28, "magazine_size": 12, "magazine": 12, "spare": 24, "reload_time": 1.5,
          "shot_sound": "pistol_shot", "shot_sound_at_muzzle": true, "aim_view": 0.85,
          "base_spread": 0, "move_spread": 0, "shot_spread": 0, "recoil_pitch": 0, "recoil_yaw": 0}}]},
       {"name": "Knife", "active": false,)");
    replace_once(s, R"({"type": "AmmoLabel", "fields": {"weapon": "Shooter/Eye/M4NEW"}})",
                 R"({"type": "AmmoLabel", "fields": {"weapon": "Shooter/Eye/M4NEW", "sidearm": "Shooter/Eye/Pistol"}})");
    replace_once(s, R"({"name": "Crosshair"},)", R"({"name": "Crosshair", "components": [
        {"type": "Crosshair", "fields": {"weapon": "Shooter/Eye/M4NEW", "sidearm": "Shooter/Eye/Pistol",
           "camera": "Shooter/Eye", "top": "Hud/Crosshair/Top"}}],
      "children": [{"name": "Top", "components": [{"type": "RectTransform"}]}]},)");
    return s;
}

// The mission scene of the game tests with the kit's objects added.
inline std::string kit_scene(bool with_pistol = false) {
    std::string s = game::testing::mission_scene(3, 12);
    s.insert(s.rfind(']'), "," + (with_pistol ? kit_objects_with_pistol() : kit_objects()));
    return s;
}

class KitTest : public game::testing::GameTest {
protected:
    KitTest() {
        game::PlayerPref::AutoFire = false;
        game::PlayerPref::Range_AutoFire = 500;
        game::AmmoBullets::BulletCounter.reset();
        engine::random().seed(7);
    }
    ~KitTest() override {
        game::PlayerPref::AutoFire = false;
        game::AmmoBullets::BulletCounter.reset();
    }

    // Loads the scene and runs its first frame.
    void start(bool with_pistol = false) {
        store("Selected_Level", 1);
        load_text(kit_scene(with_pistol));
        step();
        input = &component<FpsInput>("Shooter");
        rifle = &component<Weapon>("Shooter/Eye/M4NEW");
        knife = &component<MeleeWeapon>("Shooter/Eye/Knife");
        switcher = &component<WeaponSwitcher>("Shooter/Eye");
        target = &component<CharacterDamage>("Target");
        if (with_pistol) pistol = object("Shooter/Eye/Pistol").get_component<Weapon>();
    }
    // Holds fire (through the console's injection) for `frames` frames and steps them.
    void hold_fire(int frames) {
        input->injected.state = InputState{};
        input->injected.state.fire_held = true;
        input->injected.state.fire_pressed = true;
        input->injected.frames = frames;
        step(frames);
    }
    void press(bool InputState::*flag) {
        input->injected.state = InputState{};
        input->injected.state.*flag = true;
        input->injected.frames = 1;
        step();
    }
    bool active(const std::string& path) { return object(path).active_in_hierarchy(); }
    void place_target(engine::Vec3 p) {
        object("Target").transform().set_position(p);
    }
    // A wall across the line of fire, `z` metres ahead.
    engine::SceneObject& add_wall(float z) {
        engine::SceneObject& wall = world->create_object("Wall");
        wall.transform().set_position({0, 1.5f, z});
        wall.add_component<engine::BoxCollider>().size = {4, 3, 0.2f};
        return wall;
    }

    FpsInput* input = nullptr;
    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    MeleeWeapon* knife = nullptr;
    WeaponSwitcher* switcher = nullptr;
    CharacterDamage* target = nullptr;
};

}  // namespace fpskit::testing
