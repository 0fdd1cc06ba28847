// The level report's figures: median and spread, wins, the player's deaths by
// cause, the points of each kind; a run's JSON read back; the progress bar.
#include <gtest/gtest.h>

#include "app/report/map_view.h"
#include "app/report/point_recorder.h"
#include "app/report/progress.h"
#include "app/report/run_result.h"
#include "app/report/summary.h"
#include "engine/types/data_error.h"
#include "platform/fpskit/core/combat.h"

namespace app::report {
namespace {

// Inputs are partly unsorted on purpose. An even count takes the mean of the middle two, so 4, 1,
// 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. No values at all give zeros, not an error.
TEST(ReportSpread, MedianLowestAndHighest) {
    struct Case {
        std::vector<double> values;
        double median, low, high;
    };
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{3, 1, 2}, 2, 1, 3},
        {{4, 1, 3, 2}, 2.5, 1, 4},
        {{10, 10, 0, 10}, 10, 0, 10},
        {{-1.5, 2.5}, 0.5, -1.5, 2.5},
    };
    for (const Case& c : cases) {
        Spread s = spread_of(c.values);
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.values.size() << " values";
        EXPECT_DOUBLE_EQ(s.low, c.low);
        EXPECT_DOUBLE_EQ(s.high, c.high);
    }
}

RunResult run(uint64_t seed, bool complete, double time, int kills, int lost,
              std::optional<std::string> cause, std::vector<PointKind> points = {}) {
    RunResult r{seed, complete, time, kills, lost, std::move(cause), {}};
    // Each point gets the same position and time, because the summary test counts points by kind
    // only. Tests that look at coordinates overwrite them.
    for (PointKind k : points) r.points.push_back({k, 1, 2, 3, 4});
    return r;
}

TEST(ReportSummary, WinsFiguresAndDeathsByCause) {
    using K = PointKind;
    // The runs cover three outcomes: won (1 and 5), lost with a death cause (2, 3 and 6) and lost
    // without one (4). Run 6 has a cause but no points, which separates counting deaths from
    // counting points.
    const std::vector<RunResult> runs = {
        run(1, true, 100, 8, 0, std::nullopt, {K::enemy_died, K::enemy_died, K::player_hit}),
        run(2, false, 40, 3, 1, "shot in the body", {K::player_hit, K::player_hit, K::player_died}),
        run(3, false, 55, 5, 2, "shot in the head", {K::player_died}),
        run(4, false, 600, 8, 0, std::nullopt),
        run(5, true, 90, 8, 1, std::nullopt),
        run(6, false, 30, 2, 0, "shot in the head"),
    };
    LevelSummary s = summarize(3, runs);
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.runs, 6);
    EXPECT_EQ(s.wins, 2);
    // Sorted times are 30, 40, 55, 90, 100, 600, so the median is (55 + 90) / 2 = 72.5. Kills sort
    // to 2, 3, 5, 8, 8, 8, giving (5 + 8) / 2 = 6.5.
    EXPECT_DOUBLE_EQ(s.game_time.median, 72.5);
    EXPECT_DOUBLE_EQ(s.game_time.low, 30);
    EXPECT_DOUBLE_EQ(s.game_time.high, 600);
    EXPECT_DOUBLE_EQ(s.kills.median, 6.5);
    EXPECT_DOUBLE_EQ(s.squad_lost.high, 2);
    // Deaths come from the causes of runs 2, 3 and 6, which makes 3, although only two player_died
    // points exist. Run 4 is the one lost alive, so 2 wins, 3 deaths and 1 other loss add up to
    // the 6 runs.
    EXPECT_EQ(s.player_deaths, 3);
    EXPECT_EQ(s.lost_alive, 1);
    // The more frequent cause comes first, even though the body shot appears earlier in the runs.
    const std::vector<std::pair<std::string, int>> causes = {{"shot in the head", 2}, {"shot in the body", 1}};
    EXPECT_EQ(s.deaths_by_cause, causes);
    EXPECT_EQ(s.points[size_t(K::player_died)], 2);
    EXPECT_EQ(s.points[size_t(K::enemy_died)], 2);
    EXPECT_EQ(s.points[size_t(K::player_hit)], 3);

    const std::string table = markdown_table(s, "hard");
    // Times show one decimal throughout, while whole kill counts show none. The two cause rows
    // form a single string, so they must be adjacent and in this order.
    for (const char* line : {"### Level 3: 2 of 6 runs won (hard)\n", "| game time (s) | 72.5 | 30.0 | 600.0 |\n",
                             "| kills | 6.5 | 2 | 8 |\n", "| shot in the head | 2 |\n| shot in the body | 1 |\n",
                             "| all deaths | 3 |\n", "| lost alive (the clock, an objective) | 1 |\n",
                             "| player_hit | 3 |\n"})
        EXPECT_NE(table.find(line), std::string::npos) << line << "in:\n" << table;
}

TEST(ReportRunResult, ReadsBackWhatItWrites) {
    RunResult r = run(9, false, 12.5, 4, 1, "shot in a limb", {PointKind::player_hit, PointKind::player_died});
    // These values are exact in binary, and each differs from the others, so a swapped field would
    // show up.
    r.points[0] = {PointKind::player_hit, -10.5f, 0.25f, 33, 7.5};
    // Goes through dumped text and a fresh parse, so the figures must survive being written as
    // characters, not just being held in a JSON object.
    RunResult back = run_from_json(nlohmann::json::parse(to_json(r).dump()), "run");
    EXPECT_EQ(back.seed, 9u);
    EXPECT_FALSE(back.complete);
    EXPECT_EQ(back.death_cause, "shot in a limb");
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[0].kind, PointKind::player_hit);
    EXPECT_FLOAT_EQ(back.points[0].x, -10.5f);
    EXPECT_FLOAT_EQ(back.points[0].z, 33);
    EXPECT_DOUBLE_EQ(back.points[0].time, 7.5);
    EXPECT_EQ(back.points[1].kind, PointKind::player_died);
    // A run without a cause must come back with an empty optional, not an empty string.
    EXPECT_FALSE(run_from_json(to_json(run(1, true, 1, 0, 0, std::nullopt)), "run").death_cause);
}

TEST(ReportRunResult, RefusesABrokenRun) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text is valid JSON, so the refusal has to come from run_from_json. The second case
    // lacks later fields too, yet the complaint must be about "complete", which fixes the order of
    // checking. An array is reported as lacking its seed.
    const Case cases[] = {
        {R"({"complete": true})", "run: \"seed\" is missing"},
        {R"({"seed": 1, "complete": 1})", "\"complete\" needs true or false"},
        {R"({"seed": 1, "complete": true, "game_time": "long", "kills": 0, "squad_lost": 0})",
         "\"game_time\" needs a number"},
        {R"({"seed": 1, "complete": true, "game_time": 1, "kills": 0, "squad_lost": 0, "death_cause": null,
             "points": [{"kind": "tea", "x": 0, "y": 0, "z": 0, "time": 0}]})",
         "a point of an unknown kind"},
        {R"([1, 2])", "\"seed\" is missing"},
    };
    for (const Case& c : cases) {
        try {
            run_from_json(nlohmann::json::parse(c.json), "run");
            // Reached only when nothing was thrown. Exceptions of another type are not caught here
            // and fail the test.
            ADD_FAILURE() << c.json << " was read";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ReportDeathCause, NamesTheKillingHit) {
    struct Case {
        fpskit::HitZone zone;
        bool shooter;
        const char* cause;
    };
    // The last case repeats the head zone without a shooter: the missing shooter decides the cause
    // before the zone does.
    const Case cases[] = {
        {fpskit::HitZone::Head, true, "shot in the head"},
        {fpskit::HitZone::Torso, true, "shot in the body"},
        {fpskit::HitZone::Limb, true, "shot in a limb"},
        {fpskit::HitZone::Head, false, "a hit with no shooter"},
    };
    engine::World world;
    engine::World::Scope scope(world);
    engine::SceneObject& enemy = world.create_object("Enemy");
    for (const Case& c : cases) {
        fpskit::Hit hit;
        hit.zone = c.zone;
        if (c.shooter) hit.shooter = &enemy;
        EXPECT_EQ(death_cause(hit), c.cause);
    }
}

// Where the soldiers of level 1's first packs stand at its start, and where
// their feet are on the map picture (1280x720, as shot in the window).
TEST(ReportMapProjection, WorldPointsLandWhereTheMapPictureShowsThem) {
    struct Case {
        int level;
        engine::Vec3 world;
        bool on_picture;
        float x, y;
    };
    const Case cases[] = {
        {1, {-17.14f, 0.1f, -2.13f}, true, 565.2f, 326.3f},
        {1, {-24.37f, 0.1f, 11.7f}, true, 464.3f, 303.1f},
        {5, {5, 0, 12}, true, 636.0f, 251.6f},   // level 5 plays on level 1's map
        {1, {-80, 38, -90}, false, 0, 0},         // behind the camera
        {1, {150, 0, -180}, false, 0, 0},         // far off the picture's right
    };
    for (const Case& c : cases) {
        // Built anew for each case because the projection depends on the level as well as the
        // picture size.
        MapProjection projection(c.level, 1280, 720);
        float x = 0, y = 0;
        EXPECT_EQ(projection.to_pixel(c.world, x, y), c.on_picture) << c.world.x << " " << c.world.z;
        // For a point off the picture only the false result is checked; its pixel values in the
        // table are placeholders.
        if (!c.on_picture) continue;
        EXPECT_NEAR(x, c.x, 1.0f);
        EXPECT_NEAR(y, c.y, 1.0f);
    }
    EXPECT_STREQ(map_view_of_level(6).map, "dust2map");
}

TEST(ReportProgress, TheBarShowsRunsWinsAndTimeLeft) {
    // A negative time left means unknown, while 0 in the last case is a real value and prints as
    // 0:00.
    EXPECT_EQ(Progress::bar(2, 0, 20, 0, -1, 10), "level 2 [----------] 0/20 runs, 0 won, time left unknown");
    // 5 of 20 runs on a bar of 10 cells is 2.5 cells, shown as 2. The 75.4 seconds print as 1:15,
    // without the fraction.
    EXPECT_EQ(Progress::bar(2, 5, 20, 4, 75.4, 10), "level 2 [##--------] 5/20 runs, 4 won, 1:15 left");
    EXPECT_EQ(Progress::bar(1, 3, 3, 3, 0, 6), "level 1 [######] 3/3 runs, 3 won, 0:00 left");
}

}  // namespace
}  // namespace app::report
