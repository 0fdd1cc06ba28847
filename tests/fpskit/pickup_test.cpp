// Pickups: a health pack and an ammunition box taken once by walking over
// them (a full player leaves health), the HUD line, and the box a fallen
// soldier drops.
#include <gtest/gtest.h>

#include "ai_arena.h"
#include "player_arena.h"
#include "engine/ui/label.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/pickups/ammo_drops.h"
#include "platform/fpskit/pickups/pickup.h"
#include "platform/fpskit/pickups/pickup_notice.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {
namespace {

using engine::Vec3;

// Runs pickups against a live player: the fixture loads the arena, puts a weapon on the player's
// camera so that ammunition has somewhere to go, and sets a pickup ahead along +z for scripted
// walking to reach. Results are read from the pickup, the player's hit points, the rifle's spare
// rounds and the PickupNews service. A second fixture kills a soldier and examines the box it
// leaves. SetUp must run before `place` or `rifle` is used, since both need the loaded scene.
class PickupTest : public testing::PlayerTest {
protected:
    void SetUp() override {
        start();
        rifle = &object("Player/PlayerCamera").add_component<Weapon>();
        rifle->input = &input();
        rifle->eye = &object("Player/PlayerCamera").transform();
    }
    // A pickup `ahead` metres in front of the player.
    Pickup& place(PickupKind kind, int amount, float ahead) {
        engine::SceneObject& o = world->create_object("Pickup");
        o.transform().set_position(position() + Vec3{0, 0, ahead});
        Pickup& p = o.add_component<Pickup>();
        p.kind = kind;
        p.amount = amount;
        return p;
    }
    Weapon* rifle = nullptr;
};

// Health stops at 100 and the line tells what was gained, not what the pack holds: 80 + 50 reports
// +20. The rifle starts with 90 spare rounds, so only the ammunition case changes them: 90 + 30 =
// 120.
TEST_F(PickupTest, WalkingOverOneTakesItOnceAndAFullPlayerLeavesHealth) {
    struct Case {
        PickupKind kind;
        float hit_points;  // the player's before
        bool taken;
        float hit_points_after;
        int spare_after;
        const char* line;
    } cases[] = {
        {PickupKind::Health, 40, true, 90, 90, "+50 health"},
        {PickupKind::Health, 80, true, 100, 90, "+20 health"},
        {PickupKind::Health, 100, false, 100, 90, "(full: left)"},
        {PickupKind::Ammo, 100, true, 100, 120, "+30 rounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Loads the arena again for each case, so position, hit points and spare rounds do not
        // carry over, and points `rifle` at the new camera's weapon.
        SetUp();
        player().hit_points = c.hit_points;
        Pickup& p = place(c.kind, c.kind == PickupKind::Health ? 50 : 30, 3.0f);
        // A baseline, so that the check below counts this case's reports alone.
        const unsigned reports = world->service<PickupNews>().serial();
        step(5);
        EXPECT_EQ(p.taken(), 0);  // out of reach
        walk(0, 1);
        step_seconds(1.5);
        walk(0, 0);
        step_seconds(1.0);
        EXPECT_EQ(p.taken(), c.taken ? 1 : 0);
        EXPECT_EQ(p.object().active_self(), !c.taken);
        EXPECT_FLOAT_EQ(player().hit_points, c.hit_points_after);
        EXPECT_EQ(rifle->spare, c.spare_after);
        const auto& news = world->service<PickupNews>();
        EXPECT_EQ(news.serial(), reports + (c.taken ? 1 : 0));
        if (c.taken) {
            EXPECT_EQ(news.line(), c.line);
        }
    }
}

TEST_F(PickupTest, TheHudLineShowsTheLatestPickupForAWhile) {
    engine::SceneObject& hud = world->create_object("PickupLine");
    auto& label = hud.add_component<engine::Label>();
    hud.add_component<PickupNotice>().time = 2.0f;
    // Zero metres ahead puts the box on the player, so one frame takes it without walking.
    Pickup& p = place(PickupKind::Ammo, 30, 0.0f);
    step();
    EXPECT_EQ(p.taken(), 1);
    step();
    EXPECT_EQ(label.text, "+30 rounds");
    step_seconds(2.1);
    EXPECT_EQ(label.text, "");
}

class AmmoDropTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {};

// The template sets only the kind and 30 rounds, so the "smg" found on the dropped box has to come
// from the soldier's weapon.
TEST_F(AmmoDropTest, AFallenSoldierDropsTheRoundsOfItsWeaponWhereItFell) {
    load_text(R"({"objects": [)" + testing::arena_json() + "," +
              testing::soldier_json("S", "Enemy", 4, 2, 0, R"("weapon": "smg")") + R"(,
        {"name": "Kit", "components": [{"type": "KitScene", "fields": {"ammo_drop": "Templates/AmmoDrop"}}]},
        {"name": "Templates", "active": false, "children": [
          {"name": "AmmoDrop", "components": [{"type": "Pickup", "fields": {"kind": "Ammo", "amount": 30}}]}]}]})");
    step();
    Hit hit;
    hit.damage = 500;
    component<CharacterDamage>("S").take_hit(hit);
    step();
    auto& drops = world->service<AmmoDrops>();
    EXPECT_EQ(drops.dropped(), 1);
    engine::SceneObject* box = world->find("AmmoDrop");
    ASSERT_NE(box, nullptr);
    const Pickup& p = *box->get_component<Pickup>();
    EXPECT_EQ(p.kind, PickupKind::Ammo);
    EXPECT_EQ(p.ammo, "smg");
    EXPECT_LT(engine::length(box->transform().position() - Vec3{4, 0, 2}), 1.0f);
}

}  // namespace
}  // namespace fpskit
