// The autopilot's pilot on a small arena: a floor on a navigation surface, the
// kit's player with its rifle and knife, standing practice targets. The pilot
// decides each frame's input and the frame is stepped, as in a run.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "ai_arena.h"
#include "game/game_fixture.h"
#include "platform/fpskit/autopilot/pilot.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace fpskit {
namespace {

using engine::Vec3;
using namespace fpskit::testing;

// The player at the origin facing +z, the rifle without spread or recoil; with
// the pistol a semi-automatic one (12 rounds, 12 spare) is the third weapon.
std::string player_json(bool with_pistol = false) {
    if (with_pistol) {
        std::string s = player_json();
        const std::string knife = R"("knife": "Player/PlayerCamera/Knife"})";
        s.replace(s.find(knife), knife.size(),
                  R"("knife": "Player/PlayerCamera/Knife", "pistol": "Player/PlayerCamera/Pistol"})");
        const std::string knife_object = R"({"name": "Knife", "active": false,)";
        s.replace(s.find(knife_object), knife_object.size(), R"(
       {"name": "Pistol", "active": false, "components": [{"type": "Weapon", "fields": {"input": "Player",
          "eye": "Player/PlayerCamera", "automatic": false, "rounds_per_minute": 400, "magazine_size": 12,
          "magazine": 12, "spare": 12, "base_spread": 0, "move_spread": 0, "shot_spread": 0,
          "recoil_pitch": 0, "recoil_yaw": 0}}]},
       {"name": "Knife", "active": false,)");
        return s;
    }
    return R"({"name": "Player", "tag": "Player", "components": [
     {"type": "CharacterController", "fields": {"centre": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
     {"type": "FpsInput", "fields": {"mainCamera": "Player/PlayerCamera", "range": 500}},
     {"type": "FpsPlayer", "fields": {"head_bob": false}}],
   "children": [{"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 1.6, 0],
     "components": [{"type": "Camera"},
       {"type": "WeaponSwitcher", "fields": {"input": "Player", "rifle": "Player/PlayerCamera/M4NEW", "knife": "Player/PlayerCamera/Knife"}}],
     "children": [
       {"name": "M4NEW", "components": [{"type": "Weapon", "fields": {"input": "Player", "eye": "Player/PlayerCamera",
          "base_spread": 0, "move_spread": 0, "shot_spread": 0, "recoil_pitch": 0, "recoil_yaw": 0}}]},
       {"name": "Knife", "active": false, "components": [{"type": "MeleeWeapon", "fields": {"input": "Player", "eye": "Player/PlayerCamera"}}]}]}]})";
}

class PilotTest
    : public engine::testing::WithTypes<game::testing::GameTest, testing::ArenaTarget> {
protected:
    // The arena with `walls` (box_json, comma-separated) and `fighters` (target_json).
    void start(const std::string& fighters, const std::string& walls = "", bool with_pistol = false) {
        std::string objects = arena_json(walls) + "," + player_json(with_pistol);
        if (!fighters.empty()) objects += "," + fighters;
        load_text("{\"objects\": [" + objects + "]}");
        step();
        rifle = &component<Weapon>("Player/PlayerCamera/M4NEW");
    }
    // Steps `seconds` of frames with the pilot deciding each one's input.
    void fly(double seconds, std::span<const Vec3> goals = {}) {
        for (int i = 0; i < int(seconds / frame_time); ++i) {
            pilot.drive(*world, goals);
            step();
        }
    }
    ArenaTarget& target(const std::string& name) { return component<ArenaTarget>(name); }
    Vec3 player_at() { return object("Player").transform().position(); }

    Pilot pilot{5};
    Weapon* rifle = nullptr;
};

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(PilotTest, TurnsOntoAnEnemyInViewAndShootsIt) {
    start(target_json("Enemy", "Enemy", 4, 12));
    fly(3);
    EXPECT_STREQ(pilot.doing(), "fight");
    EXPECT_GT(target("Enemy").hits, 0);
}

TEST_F(PilotTest, NeverShootsAFriend) {
    struct Case {
        const char* what;
        std::string fighters;
        bool enemy;  // an enemy it may shoot once it sees it past the friend
    };
    const Case cases[] = {
        {"a friend alone in front", target_json("Friend", "Friendly", 0, 8), false},
        {"a friend between it and an enemy",
         target_json("Friend", "Friendly", 0, 6) + "," + target_json("Enemy", "Enemy", 0, 14), true},
    };
    for (const Case& c : cases) {
        start(c.fighters);
        fly(3);
        EXPECT_EQ(target("Friend").hits, 0) << c.what;
        if (!c.enemy) {
            EXPECT_EQ(rifle->shots_fired(), 0) << c.what;
        }
    }
}

TEST_F(PilotTest, ReloadsAnEmptyMagazineInAFight) {
    start(target_json("Enemy", "Enemy", 0, 12));
    rifle->magazine = 0;
    fly(2 + rifle->reload_time + 1);  // no reload in a level's first 2 s
    EXPECT_GT(rifle->magazine, 0);
    EXPECT_LT(rifle->spare, 90);
}

TEST_F(PilotTest, TakesTheKnifeOnceTheRifleIsDry) {
    start(target_json("Enemy", "Enemy", 0, 12));
    rifle->magazine = rifle->spare = 0;
    fly(1);
    EXPECT_TRUE(object("Player/PlayerCamera/Knife").active_in_hierarchy());
    EXPECT_FALSE(object("Player/PlayerCamera/M4NEW").active_in_hierarchy());
}

TEST_F(PilotTest, TakesThePistolWhenTheRifleRunsDryAndTheRifleBackWhenTheFightIsOver) {
    start(target_json("Enemy", "Enemy", 0, 12), "", true);
    Weapon& pistol = component<Weapon>("Player/PlayerCamera/Pistol");
    fly(2.5);
    rifle->magazine = 0;
    fly(1);
    EXPECT_TRUE(object("Player/PlayerCamera/Pistol").active_in_hierarchy());
    EXPECT_FALSE(object("Player/PlayerCamera/M4NEW").active_in_hierarchy());
    EXPECT_GT(pistol.shots_fired(), 0);
    EXPECT_GT(target("Enemy").hits, 0);
    // The pistol emptied too: the rifle again, reloaded.
    pistol.magazine = 0;
    pistol.spare = 0;
    fly(1 + rifle->reload_time);
    EXPECT_TRUE(object("Player/PlayerCamera/M4NEW").active_in_hierarchy());
    EXPECT_GT(rifle->magazine, 0);
    // Nothing to fight: the rifle back in hand and loaded.
    object("Enemy").set_active(false);
    rifle->magazine = 0;
    component<WeaponSwitcher>("Player/PlayerCamera").take_pistol();
    fly(1 + rifle->reload_time);
    EXPECT_TRUE(object("Player/PlayerCamera/M4NEW").active_in_hierarchy());
    EXPECT_GT(rifle->magazine, 0);
}

TEST_F(PilotTest, WalksOntoAMarkerAndStaysOnIt) {
    struct Case {
        const char* what;
        std::string walls;
    };
    const Case cases[] = {
        {"in the open", ""},
        {"behind a wall", box_json("Wall", {0, 1.5f, 5, 10, 3, 0.4f})},
    };
    const Vec3 goal[] = {{1, 0, 10}};
    for (const Case& c : cases) {
        start("", c.walls);
        fly(10, goal);
        EXPECT_STREQ(pilot.doing(), "goal") << c.what;
        EXPECT_LT(flat_distance(player_at(), goal[0]), 0.5f) << c.what;
    }
}

}  // namespace
}  // namespace fpskit
