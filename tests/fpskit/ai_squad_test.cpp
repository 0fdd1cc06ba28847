// The friendly squad on a small arena: it keeps up with a walking leader in a
// loose formation, fights on the move, keeps out of the leader's way and line
// of fire, and turns toward shots it hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ai_arena.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/core/combat.h"

namespace fpskit {
namespace {

using engine::Vec3;

class SquadTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, testing::ArenaTarget> {
protected:
    SquadTest() { engine::stored_settings().delete_all(); }
    ~SquadTest() override { engine::stored_settings().delete_all(); }

    static constexpr const char* friends[] = {"F1", "F2", "F3"};

    // The leader at (0, 0, -25) facing +z, three friends behind it, and what
    // else `objects` adds.
    void start(const std::string& objects = "") {
        std::string s = R"({"objects": [)" + testing::arena_json() +
                        R"(, {"name": "Leader", "position": [0, 0, -25]})";
        float x = -3;
        for (const char* f : friends) {
            s += "," + testing::soldier_json(f, "Friendly", x, -28, 0, R"("follow": "Leader")");
            x += 3;
        }
        if (!objects.empty()) s += "," + objects;
        load_text(s + "]}");
        step();
    }
    Soldier& soldier(const char* path) { return component<Soldier>(path); }
    static float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    static bool in_lane(Vec3 leader, Vec3 p) {  // ahead of a leader facing +z
        return p.z > leader.z && p.z - leader.z < 12.0f && std::abs(p.x - leader.x) < 1.0f;
    }

    struct Walk {
        float average = 0, farthest = 0;
        double longest_in_lane = 0;  // seconds one friend stood in the lane at a stretch
    };
    // The leader walks 50 m north at walking pace; the squad's distances on the way.
    Walk walk_50m() {
        Walk w;
        engine::Transform& leader = object("Leader").transform();
        const float speed = 4.5f;
        double in_lane_since[3] = {-1, -1, -1};
        double sum = 0;
        int samples = 0;
        for (float z = -25; z < 25;) {
            z = std::min(25.0f, z + speed * frame_time);
            leader.set_position({0, 0, z});
            step();
            for (int i = 0; i < 3; ++i) {
                Vec3 p = object(friends[i]).transform().position();
                float d = flat_distance(p, leader.position());
                sum += d;
                ++samples;
                w.farthest = std::max(w.farthest, d);
                if (!in_lane(leader.position(), p)) {
                    in_lane_since[i] = -1;
                } else {
                    if (in_lane_since[i] < 0) in_lane_since[i] = world->time.time;
                    w.longest_in_lane = std::max(w.longest_in_lane, world->time.time - in_lane_since[i]);
                }
            }
        }
        w.average = float(sum / samples);
        return w;
    }
};

TEST_F(SquadTest, TheSquadKeepsUpOnA50mWalkAndFightsOnTheMove) {
    struct Case {
        const char* name;
        std::string objects;
    };
    // Quiet, then past a shooter standing off the route (it takes no harm: the
    // fight lasts the whole walk).
    const Case cases[] = {
        {"quiet", ""},
        {"under fire", R"({"name": "Foe", "position": [14, 0, 0], "components": [
             {"type": "AiTestTarget", "fields": {"side": "Enemy", "hit_points": 100000}},
             {"type": "CapsuleCollider", "fields": {"centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}]})"},
    };
    for (const Case& c : cases) {
        start(c.objects);
        Walk w = walk_50m();
        std::printf("%s: average %.1f m, farthest %.1f m, longest in the lane %.2f s\n", c.name,
                    double(w.average), double(w.farthest), w.longest_in_lane);
        EXPECT_GE(w.average, 2.0f) << c.name;
        EXPECT_LE(w.average, 10.0f) << c.name;
        EXPECT_LE(w.farthest, 14.0f) << c.name;
        EXPECT_LE(w.longest_in_lane, 1.0) << c.name;
        if (c.objects.empty()) continue;
        int shots = 0;
        for (const char* f : friends) shots += soldier(f).shots_fired();
        EXPECT_GT(shots, 0) << "the squad fought on the way";
    }
}

TEST_F(SquadTest, AFriendInTheLeadersLineOfFireLeavesItWithinASecond) {
    start();
    step_seconds(2.0);
    // The leader steps left and turns round: its lane now runs through F1, and
    // the squad's places are on its other side.
    engine::Transform& leader = object("Leader").transform();
    leader.set_position({object("F1").transform().position().x, 0, -25});
    leader.set_rotation(engine::Quat::euler(0, 180, 0));
    double in_lane_since[3] = {-1, -1, -1};
    double longest = 0;
    for (double t = 0; t < 3.0; t += frame_time) {
        step();
        for (int i = 0; i < 3; ++i) {
            Vec3 rel = object(friends[i]).transform().position() - leader.position();
            if (!(rel.z < 0 && rel.z > -12 && std::abs(rel.x) < 1.0f)) {
                in_lane_since[i] = -1;
                continue;
            }
            if (in_lane_since[i] < 0) in_lane_since[i] = world->time.time;
            longest = std::max(longest, world->time.time - in_lane_since[i]);
        }
    }
    EXPECT_LE(longest, 1.0);
}

TEST_F(SquadTest, AFriendTurnsTowardAShotItHears) {
    start();
    step_seconds(2.0);
    // A shot behind the squad, out of its sight.
    world->service<Combatants>().make_noise({0, 0, -45}, 45, Side::Enemy, nullptr);
    step_seconds(1.0);
    for (const char* f : friends) {
        Vec3 fwd = object(f).transform().forward();
        EXPECT_LT(fwd.z, -0.7f) << f << " faces the shot";
    }
}

}  // namespace
}  // namespace fpskit
