/*
 * Fires the rifle at the fixture's soldier or at a wall and checks what the shots leave behind:
 * damage, hit records, impact marks, noise, recoil and spread. The tests inject held fire for a
 * number of frames of 1/60 s, then read the rifle, the target or the scene objects. The shot
 * counter runs on through a test, so later checks read totals.
 */
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "platform/fpskit/core/combat.h"
#include "platform/sound/sound_manager.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponFireTest : public KitTest {
protected:
    void SetUp() override { start(); }
};

TEST_F(WeaponFireTest, AHeadTakesTheMultipliedDamageAndTheBodyThePlainDamage) {
    struct Case {
        engine::Vec3 target_at;
        bool head;
        float damage_taken;
    };
    // The eye is at 1.6 m. The head spans 1.45 to 1.95 m and the body ends at 1.4 m; raised by 0.8
    // m, the body spans 0.8 to 2.2 m and meets the line instead. Health falls to 915 for the head
    // and 966 for the body.
    const Case cases[] = {
        {{0, 0, 10}, true, 34 * 2.5f},   // the eye's line meets the head
        {{0, 0.8f, 10}, false, 34},      // raised: the line meets the body
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head ? "head" : "body");
        target->hit_points = 1000;
        place_target(c.target_at);
        step();
        hold_fire(1);
        EXPECT_EQ(rifle->shots_fired() >= 1, true);
        EXPECT_FLOAT_EQ(target->hit_points, 1000 - c.damage_taken);
        EXPECT_EQ(target->last_hit().head, c.head);
        EXPECT_TRUE(target->last_hit().by_player);
        EXPECT_EQ(target->last_hit().shooter.get(), &object("Shooter"));
        step(10);  // the trigger comes back up
    }
}

TEST_F(WeaponFireTest, OnlyTheShotThatKillsCountsAsAKill) {
    target->hit_points = 100;  // two head shots (the eye looks at the head)
    // A head shot takes 85, so 100 falls to 15 and the second shot kills. The third finds the
    // target already dead and must not count again.
    const bool kills[] = {false, true, false};
    for (bool kill : kills) {
        hold_fire(1);
        EXPECT_EQ(rifle->last_shot().killed, kill);
        step(10);
    }
    EXPECT_NE(platform::sound::SoundManager::instance().clip("kill_confirm"), nullptr);
}

TEST_F(WeaponFireTest, FullAutoFiresAtTheRateOfFireUntilTheMagazineIsEmpty) {
    hold_fire(60);  // one second at 700 rounds a minute
    // 700 / 60 gives 11.7 rounds a second, so either whole number is accepted.
    EXPECT_GE(rifle->shots_fired(), 11);
    EXPECT_LE(rifle->shots_fired(), 12);
    EXPECT_EQ(rifle->magazine, 30 - rifle->shots_fired());
    rifle->spare = 0;  // nothing to reload from
    // Four seconds would allow some 46 more rounds, so it is the empty magazine that stops the
    // total at 30.
    hold_fire(240);
    EXPECT_EQ(rifle->shots_fired(), 30);
    EXPECT_EQ(rifle->magazine, 0);
}

TEST_F(WeaponFireTest, ShotsStopAtAWall) {
    engine::SceneObject& wall = add_wall(5);
    step();
    hold_fire(1);
    ASSERT_EQ(rifle->shots_fired(), 1);
    EXPECT_FLOAT_EQ(target->hit_points, 1000);
    ASSERT_TRUE(rifle->last_shot().hit);
    EXPECT_EQ(&rifle->last_shot().ray.collider->object(), &wall);
    EXPECT_EQ(rifle->last_shot().target, nullptr);
}

TEST_F(WeaponFireTest, TheImpactMarksAreAFixedRingGreyOnTheWorldRedOnFlesh) {
    const size_t ring = rifle->marks().size();
    EXPECT_EQ(ring, 32u);
    hold_fire(1);
    const auto* red = rifle->marks()[0]->get_component<engine::MeshRenderer>();
    EXPECT_TRUE(rifle->marks()[0]->active_self());
    EXPECT_GT(red->drawn_material().color.r, 0.5f);
    EXPECT_LT(red->drawn_material().color.g, 0.1f);

    add_wall(5);
    // Five seconds of fire need more than 30 rounds, and a reload would interrupt them.
    rifle->magazine = 100;
    rifle->magazine_size = 100;
    step();
    const size_t objects = world->object_count();
    hold_fire(60 * 5);  // some 58 more shots, all on the wall
    // The total includes the first shot, so at least 40 were fired at the wall: enough to go round
    // the ring of 32 and replace the red mark.
    EXPECT_GT(rifle->shots_fired(), 40);
    EXPECT_EQ(world->object_count(), objects);
    EXPECT_EQ(rifle->marks().size(), ring);
    int shown = 0;
    for (const auto& m : rifle->marks()) {
        ASSERT_TRUE(m);
        if (m->active_self()) {
            ++shown;
            auto c = m->get_component<engine::MeshRenderer>()->drawn_material().color;
            EXPECT_NEAR(c.r, c.g, 1e-4f);  // grey
        }
    }
    EXPECT_EQ(shown, 32);
}

TEST_F(WeaponFireTest, TheMuzzleFlashShowsBrieflyForAShot) {
    hold_fire(1);
    EXPECT_TRUE(active("Shooter/Eye/M4NEW/Flash"));
    step(4);  // 67 ms
    EXPECT_FALSE(active("Shooter/Eye/M4NEW/Flash"));
}

TEST_F(WeaponFireTest, TheHitMarkerShowsBrieflyForAHitOnAFighterOnly) {
    hold_fire(1);  // on the target
    EXPECT_TRUE(active("Hud/HitMarker"));
    step(8);  // 133 ms
    EXPECT_FALSE(active("Hud/HitMarker"));
    step(10);
    add_wall(5);
    step();
    hold_fire(1);
    // A miss would leave the marker off too, so the check below means something only after a hit.
    ASSERT_TRUE(rifle->last_shot().hit);
    EXPECT_FALSE(active("Hud/HitMarker"));
}

TEST_F(WeaponFireTest, EveryShotIsANoiseOfThePlayersSide) {
    hold_fire(1);
    const auto& noises = world->service<Combatants>().noises();
    int heard = 0;
    for (const Noise& n : noises)
        if (n.time >= 0 && n.source == object("Shooter").id()) {
            ++heard;
            EXPECT_EQ(n.side, Side::Friendly);
            EXPECT_FLOAT_EQ(n.radius, 45);
        }
    EXPECT_EQ(heard, 1);
}

TEST_F(WeaponFireTest, RecoilKicksTheViewUpAndSettlesBack) {
    rifle->recoil_pitch = 2;
    rifle->recoil_yaw = 0.5f;
    engine::Transform& eye = object("Shooter/Eye").transform();
    hold_fire(1);
    // For a unit vector, y is the sine of the upward angle: the 2 degree kick must still show more
    // than 1.5 degrees (0.026) after its first frame.
    EXPECT_GT(eye.forward().y, std::sin(1.5f * 3.14159f / 180));
    EXPECT_GT(rifle->recoil_offset().y, 1.9f);
    step(60);
    EXPECT_NEAR(eye.forward().y, 0, 1e-3f);
    EXPECT_NEAR(eye.forward().x, 0, 1e-3f);
    EXPECT_EQ(rifle->recoil_offset().y, 0);
}

TEST_F(WeaponFireTest, SpreadGrowsWithShotsAndMovementRecoversAndShrinksWhenCrouched) {
    rifle->base_spread = 0.5f;
    rifle->move_spread = 2;
    rifle->shot_spread = 0.4f;
    rifle->spread_recovery = 4;
    step();
    EXPECT_FLOAT_EQ(rifle->spread(), 0.5f);
    rifle->movement_spread = 1;
    step();
    // 0.5 at rest plus 2 for full movement gives 2.5, which crouching then halves to 1.25.
    EXPECT_FLOAT_EQ(rifle->spread(), 2.5f);
    rifle->crouched = true;
    step();
    EXPECT_FLOAT_EQ(rifle->spread(), 1.25f);
    rifle->crouched = false;
    rifle->movement_spread = 0;
    hold_fire(1);
    // 0.5 + 0.4 gives 0.9, so the bound leaves little room for recovery within the frame of the
    // shot.
    EXPECT_GT(rifle->spread(), 0.85f);
    step(30);
    EXPECT_FLOAT_EQ(rifle->spread(), 0.5f);
}

}  // namespace
}  // namespace fpskit::testing
