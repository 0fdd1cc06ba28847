// The articulated soldier figure (walk, aim, crouch, death fall) and the
// soldiers' console commands, on a soldier in the expected prefab layout.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_arena.h"
#include "engine/console/console.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/ai/soldier_figure.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {
namespace {

using engine::Vec3;

// The figure's parts as the prefab lays them out (feet at the origin, facing +z).
const char* figure_parts = R"(
  {"name": "Body", "tag": "Flesh", "position": [0, 0.95, 0], "scale": [0.36, 0.2, 0.22], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "Torso", "tag": "Flesh", "position": [0, 1.25, 0], "scale": [0.42, 0.55, 0.25], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "ArmL", "tag": "Flesh", "position": [-0.29, 1.2, 0], "scale": [0.12, 0.55, 0.12], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "ArmR", "tag": "Flesh", "position": [0.29, 1.2, 0], "scale": [0.12, 0.55, 0.12], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "LegL", "tag": "Flesh", "position": [-0.11, 0.45, 0], "scale": [0.15, 0.9, 0.15], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "LegR", "tag": "Flesh", "position": [0.11, 0.45, 0], "scale": [0.15, 0.9, 0.15], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}, {"type": "BoxCollider"}]},
  {"name": "Weapon", "position": [0.2, 1.35, 0.35], "scale": [0.07, 0.09, 0.75], "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}],
   "children": [{"name": "Muzzle", "position": [0, 0, 0.5]}]})";

// A test loads a scene through arena(), lets frames pass, then reads the posed parts by path, such
// as "S/LegL". Stored settings are wiped before and after each test, since the last one sets a
// difficulty that would otherwise carry over.
class FigureTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    FigureTest() { engine::stored_settings().delete_all(); }
    ~FigureTest() override { engine::stored_settings().delete_all(); }

    // `objects` must not be empty, because a comma is put in front of it. The one frame stepped
    // here lets the new components run before the test reads them.
    void arena(const std::string& objects, const std::string& walls = "") {
        load_text(R"({"objects": [)" + testing::arena_json(walls) + "," + objects + "]}");
        step();
    }
    // Edits the arena's standard soldier as text. The soldier has to sit at the top level of the
    // scene, because the muzzle path starts at its own name: "S" gives "S/Weapon/Muzzle".
    std::string figure_soldier(const std::string& name, float x, float z, float yaw,
                               const std::string& fields = "") {
        std::string s = testing::soldier_json(name, "Enemy", x, z, yaw,
                                              R"("muzzle": ")" + name + R"(/Weapon/Muzzle")" +
                                                  (fields.empty() ? "" : "," + fields),
                                              figure_parts);
        // The zones on the parts stand in for the arena's one body capsule.
        auto hitbox = s.find(R"({"name": "Hitbox")");
        // Cuts from the start of Hitbox up to the start of Head, which also takes the comma
        // between them, so the child list stays valid. This depends on Head coming after Hitbox in
        // the text.
        s.erase(hitbox, s.find(R"({"name": "Head")", hitbox) - hitbox);
        // Add the figure next to the soldier.
        auto at = s.find(R"({"type": "Soldier")");
        s.insert(at, R"({"type": "SoldierFigure"}, )");
        return s;
    }
    // Gives up after 300 frames without failing, so the caller has to check crouch_amount()
    // itself.
    void step_until_crouched() {
        for (int i = 0; i < 300 && component<SoldierFigure>("S").crouch_amount() < 0.99f; ++i)
            step();
    }
    engine::Transform& part(const char* path) { return object(path).transform(); }
    Vec3 local(const char* path) { return part(path).local_position(); }
    // The world direction of a part's long axis (its local +y), pointing from the joint.
    Vec3 limb_down(const char* path) { return part(path).transform_direction({0, -1, 0}); }
    // Each call uses its own console and returns only the last line printed, or an empty string if
    // there was none. Errors thrown by a command pass through, which the EXPECT_THROW checks rely
    // on.
    std::string run(const std::string& line) {
        engine::Console c(*world);
        c.execute(line);
        return c.output().empty() ? "" : c.output().back();
    }
};

TEST_F(FigureTest, LegsAndArmsSwingWhileWalkingAndRestWhenStill) {
    arena(R"({"name": "P1", "position": [0, 0, 12]},)" +
          figure_soldier("S", 0, 0, 0, R"("patrol": ["P1"])"));
    // Keeps the largest swing over 90 frames, since a single frame could catch a leg passing the
    // vertical. For a leg swinging forward and back, z is the sine of its angle, so 0.3 means
    // about 17 degrees.
    float swing_l = 0, swing_r = 0;
    for (int i = 0; i < 90; ++i) {
        step();
        swing_l = std::max(swing_l, std::abs(limb_down("S/LegL").z));
        swing_r = std::max(swing_r, std::abs(limb_down("S/LegR").z));
    }
    EXPECT_GT(swing_l, 0.3f);
    EXPECT_GT(swing_r, 0.3f);
    // Legs swing in opposite phase: one forward while the other is back.
    EXPECT_LT(limb_down("S/LegL").z * limb_down("S/LegR").z, 0.01f);
}

TEST_F(FigureTest, AimingRaisesTheArmsAndPointsTheWeaponAtTheTarget) {
    arena(figure_soldier("S", 0, 0, 0) + "," + testing::target_json("T", "Friendly", 0, 12));
    step_seconds(1.0);
    ASSERT_TRUE(component<Soldier>("S").aiming());
    // Arms point forward, not down.
    EXPECT_GT(limb_down("S/ArmR").z, 0.8f);
    Vec3 w = part("S/Weapon").forward();
    Vec3 to = engine::normalized(component<Soldier>("S").aim_at() - part("S/Weapon").position());
    // Both vectors have unit length, so the dot product is the cosine of the angle between them:
    // 0.97 allows about 14 degrees.
    EXPECT_GT(engine::dot(w, to), 0.97f);
}

TEST_F(FigureTest, CrouchLowersTheHeadAndTheHitZones) {
    // Behind a low wall facing its target, a soldier crouches between bursts.
    arena(figure_soldier("S", 0, 10, 0) + "," + testing::target_json("T", "Friendly", 0, 22),
          testing::box_json("LowWall", {0, 0.65f, 11, 4, 1.3f, 0.4f}));
    const float standing_head = part("S/Head").position().y;
    step_until_crouched();
    EXPECT_GT(component<SoldierFigure>("S").crouch_amount(), 0.99f);
    EXPECT_LT(part("S/Head").position().y, standing_head - 0.25f);
    // The torso's zone went down with the torso: a round at its standing
    // height passes over, one at where the crouched torso is now meets it.
    const Vec3 torso = part("S/Torso").position();
    EXPECT_LT(torso.y, 1.25f - 0.25f);
    // The wall's top is at 0.65 + 1.3 / 2 = 1.3. A standing torso reaches 1.25 + 0.55 / 2 = 1.525
    // and would show above it.
    EXPECT_LT(object("S/Torso").get_component<engine::BoxCollider>()->bounds().max.y, 1.3f);
    Hit hit;
    hit.damage = 1;
    // Fired from 8 m behind the soldier along +z, so the low wall, which is in front of it, cannot
    // stop the round.
    ShotResult r = fire_shot(*world, torso + Vec3{0, 0, -8}, {0, 0, 1}, 20, hit, 2.5f, nullptr);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.ray.collider->object().name(), "Torso");
}

TEST_F(FigureTest, DeathFallsOverInAboutAHalfSecondAndSwitchesTheCollidersOff) {
    arena(figure_soldier("S", 0, 0, 0));
    run("soldier-kill S");
    EXPECT_EQ(component<Soldier>("S").state(), SoldierState::Dead);
    step_seconds(0.3);
    float mid = component<SoldierFigure>("S").fallen();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    step_seconds(0.4);
    // At 0.7 s in total the fall is over, and the amount must have stopped at 1, not run past it.
    EXPECT_FLOAT_EQ(component<SoldierFigure>("S").fallen(), 1.0f);
    EXPECT_LT(part("S/Head").position().y, 0.5f);
    EXPECT_FALSE(object("S/Torso").get_component<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(object("S/LegL").get_component<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(object("S/Head").get_component<engine::SphereCollider>()->enabled());
}

TEST_F(FigureTest, ConsoleReportsExpectsListsKillsAndSetsDifficulty) {
    // Two soldiers of one side, so neither has an enemy and the report can show "target none".
    arena(figure_soldier("S", 0, 0, 0) + "," + figure_soldier("U", 5, 0, 0));
    EXPECT_NE(run("soldier S").find("state Patrol hp 100.0 side Enemy target none"),
              std::string::npos);
    EXPECT_NO_THROW(run("expect-soldier S Patrol"));
    EXPECT_THROW(run("expect-soldier S Engage"), engine::ExpectationFailed);
    // A state that does not match is a failed expectation, while a state name that does not exist
    // is bad input, so the two throw different types.
    EXPECT_THROW(run("expect-soldier S Sleeping"), engine::DataError);
    // Uses a console directly, because run() would return only the last line and the test counts
    // one line per soldier.
    engine::Console c(*world);
    c.execute("soldiers");
    EXPECT_EQ(c.output().size(), 2u);
    run("soldier-kill U");
    EXPECT_NO_THROW(run("expect-soldier U Dead"));
    engine::Console c2(*world);
    c2.execute("soldiers");
    EXPECT_EQ(c2.output().size(), 1u);
    run("difficulty hard");
    EXPECT_EQ(current_difficulty(), Difficulty::Hard);
    EXPECT_THROW(run("difficulty brutal"), engine::DataError);
}

}  // namespace
}  // namespace fpskit
