// Fair fights against the kit's player: soldiers leave a player alone while it
// has no control (a fly-over holds the view, a panel is up), and each
// difficulty lands its first hit on a standing player in the open in time,
// hard at least twice as lethal as easy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ai_arena.h"
#include "engine/core/random.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/player/fps_player.h"

namespace fpskit {
namespace {

class FairnessTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    FairnessTest() { engine::stored_settings().delete_all(); }
    ~FairnessTest() override {
        engine::stored_settings().delete_all();
        engine::random().seed(1);
    }

    // An enemy at the origin facing +z, the player `distance` m in front of it,
    // a fly-over camera drawn over the player's eye while `flying`, and a
    // panel of the game (inactive).
    void start(float distance, bool flying) {
        const std::string d = std::to_string(distance);
        load_text(R"({"objects": [)" + testing::arena_json() + "," +
                  testing::soldier_json("Enemy", "Enemy", 0, 0, 0) + R"(,
          {"name": "Player", "tag": "Player", "position": [0, 0, )" + d + R"(], "rotation": [0, 180, 0],
           "components": [
             {"type": "CharacterController", "fields": {"centre": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
             {"type": "FpsPlayer", "fields": {"hit_points": 100000, "max_hit_points": 100000,
                                              "cursor_free_panels": ["Panel"]}}],
           "children": [{"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 1.6, 0],
                         "components": [{"type": "Camera"}]}]},
          {"name": "FlyCamera", "active": )" + (flying ? "true" : "false") + R"(, "position": [0, 20, -20],
           "components": [{"type": "Camera", "fields": {"depth": 1}}]},
          {"name": "Panel", "active": false}]})");
        step();
    }
    FpsPlayer& player() { return component<FpsPlayer>("Player"); }
    Soldier& enemy() { return component<Soldier>("Enemy"); }
    float damage_taken() { return 100000 - player().hit_points; }
};

TEST_F(FairnessTest, NoSoldierPerceivesOrFiresAtThePlayerWhileAFlyOverHoldsTheView) {
    start(15, true);
    EXPECT_FALSE(player().in_control());
    step_seconds(4.0);
    EXPECT_EQ(enemy().target(), nullptr);
    EXPECT_EQ(enemy().shots_fired(), 0);
    EXPECT_EQ(damage_taken(), 0);

    // The fly-over ends: the player is back in the fight.
    object("FlyCamera").set_active(false);
    EXPECT_TRUE(player().in_control());
    step_seconds(3.0);
    EXPECT_EQ(enemy().state(), SoldierState::Engage);
    EXPECT_GT(enemy().shots_fired(), 0);
}

TEST_F(FairnessTest, AFightStopsAtOnceWhenAPanelTakesTheControl) {
    start(15, false);
    step_seconds(2.0);
    ASSERT_GT(enemy().shots_fired(), 0);
    object("Panel").set_active(true);
    EXPECT_FALSE(player().in_control());
    step();
    const int shots = enemy().shots_fired();
    const float taken = damage_taken();
    step_seconds(4.0);
    EXPECT_EQ(enemy().shots_fired(), shots);
    EXPECT_EQ(damage_taken(), taken);
    EXPECT_FALSE(enemy().target_visible());
}

TEST_F(FairnessTest, EachDifficultyHitsAStandingPlayerInTheOpenInTimeAndHardIsTwiceAsLethal) {
    struct Case {
        Difficulty difficulty;
        double first_hit_within;  // seconds from the player's appearance, on every seed
    };
    const Case cases[] = {{Difficulty::Easy, 5.0}, {Difficulty::Normal, 5.0}, {Difficulty::Hard, 1.0}};
    const int seeds = 10;
    for (float distance : {15.0f, 25.0f}) {
        float taken[3] = {};  // hit points in 10 s, all seeds
        for (const Case& c : cases) {
            const int d = int(c.difficulty);
            engine::stored_settings().set_int(difficulty_key, d);
            double worst = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                engine::random().seed(uint64_t(seed));
                start(distance, false);
                const double appeared = world->time.time - frame_time;
                double first_hit = -1;
                while (world->time.time - appeared < 10.0) {
                    step();
                    if (first_hit < 0 && damage_taken() > 0) first_hit = world->time.time - appeared;
                }
                EXPECT_GE(first_hit, 0) << "difficulty " << d << " at " << distance << " m, seed " << seed;
                worst = std::max(worst, first_hit);
                taken[d] += damage_taken();
            }
            std::printf("difficulty %d at %.0f m: first hit within %.2f s, %.0f hit points in 10 s\n", d,
                        double(distance), worst, double(taken[d] / seeds));
            EXPECT_LE(worst, c.first_hit_within) << "difficulty " << d << " at " << distance << " m";
        }
        EXPECT_GT(taken[1], taken[0]) << distance << " m";
        EXPECT_GE(taken[2], 2 * taken[0]) << distance << " m";
    }
}

}  // namespace
}  // namespace fpskit
