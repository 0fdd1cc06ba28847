// The shipped soldiers' hit zones: a round aimed at the head, the torso, an arm
// or a leg reaches that zone from the front, the back and the side, and takes
// the zone's share of the damage (head ×2.5, limbs less than the torso).
#include <gtest/gtest.h>

#include <string>

#include "ai_arena.h"
#include "engine/render/gizmo.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/damage/hit_zone.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {
namespace {

using engine::Vec3;

class HitZoneTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    void SetUp() override {
        load_text(R"({"objects": [)" + testing::arena_json("", false) +
                  R"(, {"prefab": "Enemy_Rifleman", "name": "S"}]})");
        step();
        soldier = &component<CharacterDamage>("S");
    }
    CharacterDamage* soldier = nullptr;
};

TEST_F(HitZoneTest, EachZoneIsReachedFromTheFrontTheBackAndTheSide) {
    struct Side {
        const char* name;
        Vec3 from;  // where the shooter stands, 10 m out at the aim point's height
    };
    struct Zone {
        Vec3 aim;  // on the soldier (it stands at the origin facing +z)
        const char* part;
        HitZone zone;
        float factor;
    };
    const Side sides[] = {{"front", {0, 0, 10}}, {"back", {0, 0, -10}}, {"side", {10, 0, 0}}};
    const Zone zones[] = {
        {{0, 1.68f, 0}, "Head", HitZone::Head, 2.5f},
        {{0, 1.5f, 0}, "Torso", HitZone::Torso, 1.0f},  // the chest, above the arms' tops
        {{0.29f, 1.2f, 0}, "ArmR", HitZone::Limb, 0.6f},
        {{0.11f, 0.45f, 0}, "LegR", HitZone::Limb, 0.6f},
    };
    for (const Side& s : sides)
        for (const Zone& z : zones) {
            SCOPED_TRACE(std::string(s.name) + " " + z.part);
            soldier->hit_points = 1000;
            // Straight at the aim point, level with it, from the side's direction.
            Vec3 origin = z.aim + s.from;
            if (s.from.x != 0) origin.z = z.aim.z;
            else origin.x = z.aim.x;
            Hit hit;
            hit.damage = 10;
            ShotResult r = fire_shot(*world, origin, z.aim - origin, 50, hit, 2.5f, nullptr);
            ASSERT_TRUE(r.hit);
            EXPECT_EQ(r.ray.collider->object().name(), z.part);
            EXPECT_EQ(r.target, soldier);
            EXPECT_EQ(r.zone, z.zone);
            EXPECT_EQ(soldier->last_hit().zone, z.zone);
            EXPECT_FLOAT_EQ(soldier->hit_points, 1000 - 10 * z.factor);
        }
}

TEST_F(HitZoneTest, TheTorsoEndsBelowTheNeck) {
    // Just above the torso's top and below the head, a level round finds no body.
    Hit hit;
    hit.damage = 10;
    ShotResult r = fire_shot(*world, {0, 1.535f, 10}, {0, 0, -1}, 50, hit, 2.5f, nullptr);
    EXPECT_TRUE(!r.hit || r.target == nullptr);
}

TEST_F(HitZoneTest, TheMarkersViewDrawsEveryZoneInItsColour) {
    engine::GizmoDraw draw;
    soldier->on_gizmo_draw(draw);
    int red = 0, yellow = 0, cyan = 0;
    for (const auto& r : draw.records()) {
        if (r.color.r > 0.9f && r.color.g < 0.5f) ++red;
        else if (r.color.r > 0.9f && r.color.g > 0.8f) ++yellow;
        else if (r.color.b > 0.9f) ++cyan;
    }
    EXPECT_EQ(red, 1);            // the head's sphere
    EXPECT_EQ(yellow, 2 * 12);    // pelvis and torso boxes, twelve edges each
    EXPECT_EQ(cyan, 4 * 12);      // two arms, two legs
}

}  // namespace
}  // namespace fpskit
