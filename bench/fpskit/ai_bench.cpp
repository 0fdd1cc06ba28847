// Soldiers in combat: two lines of soldiers (half friendly, half enemy) in
// packs of four on an arena with low walls, firing at each other with hit
// points that never run out. One benchmark iteration is one whole world frame
// (the soldiers' decisions and time-sliced sight, their shots, the crowd, the
// physics); a steady-state frame that allocates fails the benchmark.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/data/scenes.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/ai/soldier_roster.h"

namespace {

std::string f(float v) { return std::to_string(v); }

std::string box(const std::string& name, float x, float y, float z, float sx, float sy, float sz) {
    return R"({"name": ")" + name + R"(", "position": [)" + f(x) + "," + f(y) + "," + f(z) +
           R"(], "components": [{"type": "BoxCollider", "fields": {"size": [)" + f(sx) + "," +
           f(sy) + "," + f(sz) + "]}}]}";
}

std::string soldier(const std::string& name, bool enemy, float x, float z) {
    const char* side = enemy ? "Enemy" : "Friendly";
    return R"({"name": ")" + name + R"(", "tag": ")" + (enemy ? "Enemy" : "Friend") +
           R"(", "position": [)" + f(x) + ",0," + f(z) + R"(], "rotation": [0,)" +
           (enemy ? "180" : "0") + R"(,0], "components": [
             {"type": "CharacterDamage", "fields": {"side": ")" + side + R"(", "hit_points": 1e30}},
             {"type": "Soldier", "fields": {"role": ")" +
           (name.back() % 3 == 0 ? "Gunner" : name.back() % 3 == 1 ? "Rifleman" : "Scout") +
           R"("}}, {"type": "SoldierFigure"}],
           "children": [
             {"name": "Hitbox", "tag": "Flesh", "components": [{"type": "CapsuleCollider", "fields": {"centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}]},
             {"name": "Head", "tag": "Flesh", "position": [0, 1.68, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.15}}]},
             {"name": "LegL", "position": [-0.11, 0.45, 0]}, {"name": "LegR", "position": [0.11, 0.45, 0]},
             {"name": "ArmL", "position": [-0.29, 1.2, 0]}, {"name": "ArmR", "position": [0.29, 1.2, 0]},
             {"name": "Torso", "position": [0, 1.25, 0]},
             {"name": "Weapon", "position": [0.2, 1.35, 0.35], "children": [{"name": "Muzzle", "position": [0, 0, 0.5]}]}]})";
}

// `count` soldiers, half a side, 30 m apart across low walls.
std::string combat_scene(int count) {
    std::string map = box("Floor", 0, -0.5f, 0, 120, 1, 120);
    for (int i = 0; i < 12; ++i)
        map += "," + box("Wall" + std::to_string(i), -44 + 8.0f * float(i), 0.6f, (i % 2) ? 4 : -4,
                         3, 1.2f, 0.4f);
    std::string objects =
        R"({"name": "Map", "components": [{"type": "NavSurface", "fields": {"name": "ai_bench"}}], "children": [)" +
        map + "]}";
    const int per_side = count / 2;
    for (int side = 0; side < 2; ++side) {
        for (int pack = 0; pack * 4 < per_side; ++pack) {
            objects += R"(, {"name": "Pack)" + std::to_string(side) + "_" + std::to_string(pack) +
                       R"(", "children": [)";
            for (int k = 0; k < 4 && pack * 4 + k < per_side; ++k) {
                int i = pack * 4 + k;
                if (k) objects += ",";
                objects += soldier("S" + std::to_string(i), side == 1,
                                   -48 + 96.0f * float(i) / float(per_side), side ? 15.0f : -15.0f);
            }
            objects += "]}";
        }
    }
    return R"({"objects": [)" + objects + "]}";
}

void BM_SoldiersCombatFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    auto world = std::make_unique<engine::World>();
    engine::scenes(*world).load_scene_text(combat_scene(count), "ai bench");
    const float dt = 1.0f / 60;
    for (int i = 0; i < 600; ++i) world->step_frame(dt);  // into the fight; buffers grown
    // The physics' traversal scratch grows with the longest ray it has walked:
    // walk the longest ones (corner to corner, through every soldier) once.
    std::vector<engine::RaycastHit> hits;
    auto& physics = world->service<engine::Physics>();
    for (float z : {-15.0f, 15.0f})
        for (float y : {0.5f, 1.2f, 1.7f}) {
            physics.raycast_all({-60, y, z}, {1, 0, 0}, 120, hits);
            physics.raycast_all({60, y, -z}, {-1, 0, 2 * z / 120}, 130, hits);
        }
    bench::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        world->step_frame(dt);
        ++frames;
    }
    const uint64_t allocs = allocations.count();
    int fighting = 0, shots = 0;
    for (const fpskit::Soldier* s : world->service<fpskit::SoldierRoster>().all()) {
        fighting += s->aiming() ? 1 : 0;
        shots += s->shots_fired();
    }
    state.counters["soldiers"] = double(world->service<fpskit::SoldierRoster>().all().size());
    state.counters["fighting"] = double(fighting);
    state.counters["shots"] = double(shots);
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    if (allocs != 0) state.SkipWithError("a combat frame allocates");
}
BENCHMARK(BM_SoldiersCombatFrame)->Arg(32)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
