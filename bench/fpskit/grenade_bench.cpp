// Grenades in the air: packs of soldiers (hit points that never run out) on an
// arena, with four grenades kept in flight among them at all times — bouncing,
// exploding on them (the blast's rays, their damage, the soldiers running from
// the ones that land near), the blast effects switched on and off. One
// iteration is one whole world frame; a frame that allocates (malloc-level
// count) fails the benchmark: the grenades, their bodies and blasts are pools.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "engine/core/random.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "platform/fpskit/grenades/grenades.h"

namespace {

std::string f(float v) { return std::to_string(v); }

std::string soldier(int i, bool enemy, float x, float z) {
    return R"({"name": "S)" + std::to_string(i) + R"(", "position": [)" + f(x) + ",0," + f(z) +
           R"(], "components": [
             {"type": "CharacterDamage", "fields": {"side": ")" + (enemy ? "Enemy" : "Friendly") +
           R"(", "hit_points": 1e30}}, {"type": "Soldier"}],
           "children": [
             {"name": "Hitbox", "tag": "Flesh", "components": [{"type": "CapsuleCollider", "fields": {"centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}]},
             {"name": "Head", "tag": "Flesh", "position": [0, 1.68, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.15}}]}]})";
}

std::string grenade_scene() {
    std::string objects = R"({"name": "Map", "components": [{"type": "NavSurface", "fields": {"name": "grenade_bench"}}],
       "children": [{"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
                    {"name": "WallA", "position": [-8, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [6, 2, 0.4]}}]},
                    {"name": "WallB", "position": [8, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [6, 2, 0.4]}}]}]},
      {"name": "Kit", "components": [{"type": "KitScene", "fields": {"grenade_body": "Templates/Body", "grenade_blast": "Templates/Blast"}}]},
      {"name": "Templates", "active": false, "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere"}}]},
        {"name": "Blast", "children": [{"name": "Fire", "components": [{"type": "ParticleEmitter", "fields": {"capacity": 64, "burst": 40, "lifetime": [0.5, 1], "speed": [1, 4]}}]}]}]})";
    for (int pack = 0; pack < 4; ++pack) {
        objects += R"(, {"name": "Pack)" + std::to_string(pack) + R"(", "children": [)";
        for (int k = 0; k < 4; ++k) {
            const int i = pack * 4 + k;
            if (k) objects += ",";
            objects += soldier(i, pack % 2 == 1, -18 + 12.0f * float(pack) + 2.0f * float(k),
                               pack % 2 ? 12.0f : -12.0f);
        }
        objects += "]}";
    }
    return R"({"objects": [)" + objects + "]}";
}

// Keeps `in_air` grenades flying: a new one from above a random soldier's
// side of the arena whenever one has gone off.
void keep_throwing(engine::World& world, engine::Random& rng, int in_air) {
    auto& grenades = world.service<fpskit::Grenades>();
    while (grenades.in_air_count() < in_air) {
        fpskit::GrenadeThrow t;
        const bool at_enemies = rng.value() < 0.5f;
        t.from = {rng.range(-20.0f, 20.0f), 1.5f, at_enemies ? 2.0f : -2.0f};
        t.velocity = {rng.range(-2.0f, 2.0f), 4.0f, at_enemies ? 7.0f : -7.0f};
        t.side = at_enemies ? fpskit::Side::Friendly : fpskit::Side::Enemy;
        if (!grenades.launch(t)) break;
    }
}

void BM_GrenadesInTheAirFrame(benchmark::State& state) {
    auto world = std::make_unique<engine::World>();
    engine::scenes(*world).load_scene_text(grenade_scene(), "grenade bench");
    engine::Random rng;
    rng.seed(3);
    const float dt = 1.0f / 60;
    for (int i = 0; i < 900; ++i) {  // pools made, buffers grown
        keep_throwing(*world, rng, 4);
        world->step_frame(dt);
    }
    if (bench::allocation_count() == 0) {
        state.SkipWithError("the allocation counter is not linked in");
        return;
    }
    auto& grenades = world->service<fpskit::Grenades>();
    const int blasts_before = grenades.blasts();
    bench::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        keep_throwing(*world, rng, 4);
        world->step_frame(dt);
        ++frames;
    }
    const uint64_t allocs = allocations.count();
    state.counters["in_air"] = double(grenades.in_air_count());
    state.counters["blasts"] = double(grenades.blasts() - blasts_before);
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    if (allocs != 0) state.SkipWithError("a frame with grenades in the air allocates");
}
BENCHMARK(BM_GrenadesInTheAirFrame)
    ->Name("fpskit/frame_allocations/grenades_in_the_air")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
