// Soldiers on small arenas: sight and fire, walls, hearing, cover under fire,
// the friendly squad, pack flanking, death, difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai_arena.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/ai/cover.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/nav/navigation.h"

namespace fpskit::testing {
// Scene text names this component "AiTestTarget", not by its class name, and can set these two
// fields on it.
ENGINE_TYPE(fpskit::testing::ArenaTarget, "AiTestTarget") {
    t.field("side", &fpskit::testing::ArenaTarget::side);
    t.field("hit_points", &fpskit::testing::ArenaTarget::hit_points);
}
}  // namespace fpskit::testing

namespace fpskit {
namespace {

using engine::Vec3;
using testing::ArenaTarget;

// Pits soldiers against plain targets that count the hits they take. Settings are cleared on both
// sides of a test because several tests store a difficulty. Soldiers and targets are looked up by
// path, which matters in tests that load a new arena in a loop: a reference kept from the previous
// scene would no longer be good.
class SoldierTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    SoldierTest() { engine::stored_settings().delete_all(); }
    ~SoldierTest() override { engine::stored_settings().delete_all(); }

    // `nav` false builds the arena without a navigation mesh. `objects` must hold at least one
    // object, as a comma always goes before it.
    void arena(const std::string& objects, const std::string& walls = "", bool nav = true) {
        load_text(R"({"objects": [)" + testing::arena_json(walls, nav) + "," + objects + "]}");
        step();
    }
    Soldier& soldier(const char* path) { return component<Soldier>(path); }
    ArenaTarget& target(const char* path) { return component<ArenaTarget>(path); }
    Vec3 at(const char* path) { return object(path).transform().position(); }
    // Steps frames until `done` holds or `seconds` pass; returns the time waited.
    template <typename F>
    double step_until(double seconds, F done) {
        // Measured on the world's clock. `done` is tested before each frame, so a result below
        // `seconds` means it came true, and a condition that already holds costs no frame.
        double start = world->time.time;
        while (world->time.time - start < seconds && !done()) step();
        return world->time.time - start;
    }
    static float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(SoldierTest, SeesAndShootsAFighterInTheOpenAfterItsReactionTimeForEveryDifficulty) {
    for (int d : {0, 1, 2}) {
        engine::stored_settings().set_int(difficulty_key, d);
        const SkillProfile& skill = skill_profile(Difficulty(d));
        arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
              testing::target_json("Player", "Friendly", 0, 15));
        // arena() has already stepped one frame, so the soldiers appeared one frame before the
        // present time.
        double appeared = world->time.time - frame_time;
        step_until(3.0, [&] { return soldier("Enemy").shots_fired() > 0; });
        double first = soldier("Enemy").first_shot_time() - appeared;
        EXPECT_GE(first, skill.reaction_time) << "difficulty " << d;
        // The target can come into view just after a sight check and wait up to one sight_period
        // for the next, and three frames allow for rounding to whole frames.
        EXPECT_LE(first, skill.reaction_time + Soldier::sight_period + 3 * frame_time)
            << "difficulty " << d;
        EXPECT_EQ(soldier("Enemy").state(), SoldierState::Engage);
        step_until(5.0, [&] { return target("Player").hits > 0; });
        EXPECT_GT(target("Player").hits, 0) << "difficulty " << d;
    }
}

TEST_F(SoldierTest, NeverSeesOrShootsThroughAWall) {
    arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
              testing::target_json("Player", "Friendly", 0, 15),
          testing::box_json("Wall", {0, 2, 7, 12, 4, 0.5f}));
    // Three seconds is as long as the open-field test waits for a first shot, so silence here is
    // due to the wall.
    step_seconds(3.0);
    EXPECT_FALSE(soldier("Enemy").target_visible());
    EXPECT_EQ(soldier("Enemy").shots_fired(), 0);
    EXPECT_EQ(target("Player").hits, 0);
    EXPECT_EQ(soldier("Enemy").state(), SoldierState::Patrol);
}

TEST_F(SoldierTest, HearsAShotBehindAWallAndGoesToLook) {
    arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0),
          testing::box_json("Wall", {0, 2, -5, 12, 4, 0.5f}));
    // The soldier faces +z, so this point is behind both its back and the wall: only hearing can
    // bring it here.
    const Vec3 shot{0, 1.4f, -12};
    world->service<Combatants>().make_noise(shot, 40, Side::Friendly, nullptr);
    step_seconds(Soldier::sight_period + 2 * frame_time);
    EXPECT_EQ(soldier("Enemy").state(), SoldierState::Investigate);
    auto& nav = world->service<Navigation>();
    // Progress is measured along the walkable route, because going round the wall may at first
    // bring the soldier no nearer in a straight line.
    float before = nav.path_length(at("Enemy"), shot);
    step_seconds(2.0);
    EXPECT_EQ(soldier("Enemy").state(), SoldierState::Investigate);
    EXPECT_LT(nav.path_length(at("Enemy"), shot), before - 4.0f);
}

TEST_F(SoldierTest, ANoiseOfItsOwnSideOrOutOfEarshotIsNotInvestigated) {
    arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0));
    auto& c = world->service<Combatants>();
    // Within its 40 m range, but made by the soldier's own side.
    c.make_noise({0, 1, -12}, 40, Side::Enemy, nullptr);
    // From the other side, but 25 m away with a range of 20 m. Each noise thus fails on one count
    // alone.
    c.make_noise({0, 1, -25}, 20, Side::Friendly, nullptr);
    step_seconds(1.0);
    EXPECT_EQ(soldier("Enemy").state(), SoldierState::Patrol);
}

TEST_F(SoldierTest, UnderFireReachesCoverFromTheShooterWithinThreeSeconds) {
    // The soldier faces away from the shooter; a low wall stands nearby.
    arena(testing::soldier_json("Enemy", "Enemy", 0, 10, 180) + "," +
              testing::target_json("Player", "Friendly", 0, 22),
          testing::box_json("LowWall", {3, 0.65f, 11, 4, 1.3f, 0.4f}));
    Hit hit;
    hit.damage = 10;
    hit.point = at("Enemy") + Vec3{0, 1.2f, 0};
    hit.direction = Vec3{0, 0, -1};
    hit.shooter = &object("Player");
    component<CharacterDamage>("Enemy").take_hit(hit);
    const Vec3 threat_eye = at("Player") + Vec3{0, 1.6f, 0};
    // Both must hold in the same frame: a soldier can be engaged in the open, or pass through a
    // covered spot while still running.
    double took = step_until(3.0, [&] {
        return soldier("Enemy").state() == SoldierState::Engage &&
               covered_from(*world, at("Enemy"), threat_eye);
    });
    EXPECT_LT(took, 3.0);
    EXPECT_TRUE(soldier("Enemy").holds_cover());
    EXPECT_TRUE(covered_from(*world, at("Enemy"), threat_eye));
    EXPECT_EQ(soldier("Enemy").target(), &target("Player"));
}

TEST_F(SoldierTest, TwoSoldiersDoNotClaimTheSameCover) {
    arena(R"({"name": "Pack", "children": [)" +
              testing::soldier_json("A", "Enemy", -1, 10, 180) + "," +
              testing::soldier_json("B", "Enemy", 1, 10, 180) + "]}," +
              testing::target_json("Player", "Friendly", 0, 22),
          testing::box_json("LowWall", {0, 0.65f, 11.5f, 3, 1.3f, 0.4f}) + "," +
              testing::box_json("LowWall2", {-6, 0.65f, 11.5f, 3, 1.3f, 0.4f}));
    Hit hit;
    hit.damage = 10;
    hit.shooter = &object("Player");
    // Both are hit before the next frame, so they look for cover at the same time and could pick
    // the same spot.
    component<CharacterDamage>("Pack/A").take_hit(hit);
    component<CharacterDamage>("Pack/B").take_hit(hit);
    step_seconds(0.2);
    Soldier& a = soldier("Pack/A");
    Soldier& b = soldier("Pack/B");
    ASSERT_TRUE(a.holds_cover());
    ASSERT_TRUE(b.holds_cover());
    // They may share a wall, which is 3 m wide, as long as their places are more than 1.2 m apart.
    EXPECT_GT(flat_distance(a.cover_point(), b.cover_point()), 1.2f);
}

TEST_F(SoldierTest, APackFlanksWithOneWhileTheOthersKeepFiring) {
    engine::stored_settings().set_int(difficulty_key, int(Difficulty::Hard));
    arena(R"({"name": "Pack0", "children": [)" +
          testing::soldier_json("A", "Enemy", -2, 0, 0) + "," +
          testing::soldier_json("B", "Enemy", 2, 0, 0) + "," +
          testing::soldier_json("C", "Enemy", 0, -1, 0) + "]}," +
          testing::target_json("Player", "Friendly", 0, 20));
    const char* names[] = {"Pack0/A", "Pack0/B", "Pack0/C"};
    auto flankers = [&] {
        int n = 0;
        for (const char* p : names) n += soldier(p).state() == SoldierState::Flank;
        return n;
    };
    step_until(10.0, [&] { return flankers() > 0; });
    ASSERT_EQ(flankers(), 1);
    // Starts from minus the shots already fired, so that adding the later totals leaves only the
    // shots of the next second. With 4 and 6 shots before and 5 and 8 after, it goes from -10 to
    // 3.
    int others_shots = 0;
    for (const char* p : names)
        if (!soldier(p).flanking()) others_shots -= soldier(p).shots_fired();
    step_seconds(1.0);
    // The flanker may have finished by now, so none is also fine, but a second one is not.
    EXPECT_LE(flankers(), 1);
    for (const char* p : names)
        if (!soldier(p).flanking()) others_shots += soldier(p).shots_fired();
    EXPECT_GT(others_shots, 0);
}

TEST_F(SoldierTest, AFriendlyFollowsItsLeaderLooselyThenStopsToEngageAndFollowsAgain) {
    // Far starts inactive, which keeps its enemy out of the fight until the test switches it on.
    arena(R"({"name": "Leader", "position": [0, 0, 0]},)" +
          testing::soldier_json("Friend", "Friendly", 3, -3, 0, R"("follow": "Leader")") + "," +
          R"({"name": "Far", "active": false, "children": [)" +
          testing::target_json("Enemy", "Enemy", 10, 20) + "]}");
    EXPECT_EQ(soldier("Friend").state(), SoldierState::Follow);
    engine::Transform& leader = object("Leader").transform();
    for (int i = 0; i < 120; ++i) {  // the leader walks 10 m north over 2 s
        leader.set_position({0, 0, float(i + 1) * 10.0f / 120.0f});
        step();
        Vec3 d = at("Friend") - leader.position();
        ASSERT_GE(std::hypot(d.x, d.z), 2.0f) << "frame " << i;
        // Out of the leader's forward line.
        ASSERT_FALSE(d.z > 0 && std::abs(d.x) < 1.0f) << "frame " << i;
    }
    step_seconds(2.0);
    float d = flat_distance(at("Friend"), leader.position());
    EXPECT_GE(d, 2.0f);
    EXPECT_LE(d, 6.0f);
    EXPECT_EQ(soldier("Friend").state(), SoldierState::Follow);

    object("Far").set_active(true);
    step_until(6.0, [&] { return target("Far/Enemy").hits > 0; });
    EXPECT_TRUE(soldier("Friend").target_visible());
    EXPECT_EQ(soldier("Friend").state(), SoldierState::Engage);
    EXPECT_GT(target("Far/Enemy").hits, 0);
    EXPECT_LT(engine::length(soldier("Friend").velocity()), 0.5f);

    object("Far").set_active(false);
    step_seconds(0.5);
    EXPECT_EQ(soldier("Friend").state(), SoldierState::Follow);
}

TEST_F(SoldierTest, AFriendlyWithoutALeaderFollowsTheScenesSquadLeader) {
    // The scene's links come after the soldiers: they are still picked up.
    arena(testing::soldier_json("Friend", "Friendly", 3, -3, 0) + "," +
          testing::soldier_json("Own", "Friendly", -3, -3, 0, R"("follow": "Other")") + "," +
          testing::soldier_json("Foe", "Enemy", 0, -90, 180) + "," +
          R"({"name": "Leader"}, {"name": "Other"},
             {"name": "Links", "components": [
                 {"type": "KitScene", "fields": {"squad_leader": "Leader"}}]})");
    // A second frame after the one in arena(), for the links that load after the soldiers to reach
    // them.
    step();
    EXPECT_EQ(soldier("Friend").follow.get(), &object("Leader").transform());
    EXPECT_EQ(soldier("Friend").state(), SoldierState::Follow);
    // A leader named on the soldier itself is kept; the scene's squad leader went to the friendly
    // whose `follow` was empty, and the enemy below gets none.
    EXPECT_EQ(soldier("Own").follow.get(), &object("Other").transform());
    EXPECT_EQ(soldier("Foe").follow.get(), nullptr);
}

TEST_F(SoldierTest, DeathStopsFireAndFreesTheCrowdAgent) {
    arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
          testing::target_json("Player", "Friendly", 0, 15));
    auto& nav = world->service<Navigation>();
    // Death has to interrupt a fight that is under way; otherwise a steady shot count would prove
    // nothing.
    step_until(3.0, [&] { return soldier("Enemy").shots_fired() > 0; });
    int agents = nav.agent_count();
    Hit kill;
    kill.damage = 1000;
    kill.by_player = true;
    component<CharacterDamage>("Enemy").take_hit(kill);
    step();
    // Taken after the frame in which the soldier died, so the comparison covers only the time
    // after death.
    int shots = soldier("Enemy").shots_fired();
    EXPECT_EQ(soldier("Enemy").state(), SoldierState::Dead);
    EXPECT_EQ(nav.agent_count(), agents - 1);
    step_seconds(2.0);
    EXPECT_EQ(soldier("Enemy").shots_fired(), shots);
}

TEST_F(SoldierTest, WithoutANavigationMeshASoldierStandsAndStillFights) {
    arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
              testing::target_json("Player", "Friendly", 0, 15),
          "", /*nav=*/false);
    Hit hit;
    hit.damage = 10;
    hit.shooter = &object("Player");
    // The same kind of hit sends a soldier to cover when there is a mesh. Here it can't move, so
    // it must stay put and shoot back.
    component<CharacterDamage>("Enemy").take_hit(hit);
    step_seconds(2.0);
    EXPECT_FALSE(soldier("Enemy").can_move());
    EXPECT_LT(flat_distance(at("Enemy"), {0, 0, 0}), 0.01f);
    EXPECT_GT(target("Player").hits, 0);
}

TEST_F(SoldierTest, HarderDifficultyAimsTighter) {
    float mean[3] = {};
    for (int d : {0, 1, 2}) {
        engine::stored_settings().set_int(difficulty_key, d);
        arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
              testing::target_json("Player", "Friendly", 0, 15));
        int last = 0, n = 0;
        float sum = 0, worst = 0;
        while (n < 40) {
            step();
            Soldier& s = soldier("Enemy");
            // Frames without a new shot are skipped, so each shot's error counts once. `last`
            // starts at 0 with each arena because the soldier is new.
            if (s.shots_fired() == last) continue;
            last = s.shots_fired();
            sum += s.last_aim_error();
            worst = std::max(worst, s.last_aim_error());
            ++n;
        }
        mean[d] = sum / float(n);
        EXPECT_LE(worst, skill_profile(Difficulty(d)).aim_error + 0.01f) << "difficulty " << d;
    }
    EXPECT_GT(mean[0], mean[1]);
    EXPECT_GT(mean[1], mean[2]);
}

TEST_F(SoldierTest, TheRunsSeedPlaysAnotherFightAndTheSameSeedTheSameFight) {
    // The aim errors of a soldier's first twenty shots, under a run's seed.
    auto fight = [&](uint64_t seed) {
        // Seeded before the scene loads, so that any random draws made while it starts also
        // repeat.
        engine::random().seed(seed);
        arena(testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + "," +
              testing::target_json("Player", "Friendly", 0, 15));
        std::vector<float> errors;
        while (errors.size() < 20) {
            step();
            if (soldier("Enemy").shots_fired() > int(errors.size()))
                errors.push_back(soldier("Enemy").last_aim_error());
        }
        return errors;
    };
    const std::vector<float> one = fight(1), again = fight(1), two = fight(2), three = fight(3);
    // The generator is shared between tests, so it is put back to a fixed seed for those that
    // follow.
    engine::random().seed(1);
    // Exact comparison of floats is meant: the same seed must repeat the fight value for value.
    EXPECT_EQ(one, again);
    EXPECT_NE(one, two);
    EXPECT_NE(two, three);
}

TEST_F(SoldierTest, ASoldierWithoutCharacterDamageIsAFault) {
    load_text(R"({"objects": [{"name": "Lone", "components": [{"type": "Soldier"}]}]})");
    step_seconds(0.5);
    EXPECT_TRUE(logged_fault());
    // Half a second is many frames, so a count of one shows the fault is logged once, not on each
    // frame.
    EXPECT_EQ(logged_count("Fault in Soldier"), 1u);
}

}  // namespace
}  // namespace fpskit
