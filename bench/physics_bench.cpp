// Physics: ray casts against a map of 2,000 colliders (against testing every
// collider in turn), a fixed step of trigger checks with 2,000 static
// colliders and 50 moving triggers, and character-controller moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

// The i % 4 switch in Map turns these into 1,000 boxes, 500 spheres and 500 capsules.
constexpr int map_colliders = 2000;
constexpr float map_half = 250.0f;  // the map is 500 x 500

// Counts the trigger enters it hears.
class BenchPhysEnterCounter final : public Behaviour {
public:
    // Shared by all instances, so the 50 triggers add to one total. It also outlives a benchmark
    // run and has to be reset before measuring.
    static inline int64_t enters = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
};

ENGINE_TYPE(BenchPhysEnterCounter, "BenchPhysEnterCounter") {}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchPhysEnterCounter>();
}

}  // namespace

namespace {

// A map: a ground plate and 2,000 boxes, spheres and capsules (walls, crates,
// pillars, rocks) spread over it, some turned.
struct Map {
    // Owns the objects that the collider pointers below refer to, so those pointers are valid only
    // as long as the Map is.
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<Collider*> colliders;

    Map() {
        add_types();
        Random rng(11);
        SceneObject& ground = world->create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().size = {2 * map_half, 1, 2 * map_half};
        for (int i = 0; i < map_colliders; ++i) {
            SceneObject& o = world->create_object("Prop" + std::to_string(i));
            Vec3 p{rng.range(-map_half, map_half), 0, rng.range(-map_half, map_half)};
            Collider* c = nullptr;
            switch (i % 4) {
                case 0:
                case 1: {
                    Vec3 size{rng.range(0.5f, 6.0f), rng.range(0.5f, 4.0f), rng.range(0.5f, 6.0f)};
                    p.y = size.y * 0.5f;
                    o.transform().set_position(p);
                    o.transform().set_euler_angles({0, rng.range(0.0f, 90.0f), 0});
                    auto& b = o.add_component<BoxCollider>();
                    b.size = size;
                    c = &b;
                    break;
                }
                case 2: {
                    float radius = rng.range(0.3f, 2.0f);
                    o.transform().set_position({p.x, radius, p.z});
                    auto& s = o.add_component<SphereCollider>();
                    s.radius = radius;
                    c = &s;
                    break;
                }
                default: {
                    float radius = rng.range(0.2f, 0.8f), height = rng.range(1.5f, 5.0f);
                    o.transform().set_position({p.x, height * 0.5f, p.z});
                    auto& k = o.add_component<CapsuleCollider>();
                    k.radius = radius;
                    k.height = height;
                    c = &k;
                    break;
                }
            }
            colliders.push_back(c);
        }
        world->service<Physics>().sync_transforms();
    }
    Physics& physics() { return world->service<Physics>(); }
};

struct BenchRay {
    Vec3 origin, direction;
};

// Rays as a player or a soldier casts them: from head height, mostly level,
// 100 units long.
std::vector<BenchRay> make_rays(int count) {
    // Its own fixed seed makes both ray benchmarks cast the same list of rays.
    Random rng(5);
    std::vector<BenchRay> rays;
    for (int i = 0; i < count; ++i) {
        Vec3 o{rng.range(-map_half, map_half), 1.6f, rng.range(-map_half, map_half)};
        // The vertical part is small next to the horizontal range, which keeps most rays near
        // level. Normalizing makes the ray length a distance in world units.
        Vec3 d = normalized(
            Vec3{rng.range(-1.0f, 1.0f), rng.range(-0.2f, 0.05f), rng.range(-1.0f, 1.0f)});
        rays.push_back({o, d});
    }
    return rays;
}

constexpr float ray_length = 100.0f;

void BM_Raycast(benchmark::State& state) {
    Map map;
    // The count must be a power of two and match the mask 4095 used in the loop.
    auto rays = make_rays(4096);
    Physics& physics = map.physics();
    size_t i = 0;
    int64_t hits = 0;
    for (const BenchRay& r : rays) {  // warm up: the query stack reaches its size
        RaycastHit hit;
        physics.raycast(r.origin, r.direction, ray_length, hit);
    }
    // Starts after every ray has been cast once, so growth of the query's scratch space is not
    // charged to the measured rays.
    bench::AllocationScope allocations;
    for (auto _ : state) {
        // The mask wraps the index without a division: call 4096 uses ray 0 again.
        const BenchRay& r = rays[i++ & 4095];
        RaycastHit hit;
        bool found = physics.raycast(r.origin, r.direction, ray_length, hit);
        hits += found;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs_per_ray"] = double(allocations.count()) / double(state.iterations());
    state.counters["hit_fraction"] = double(hits) / double(state.iterations());
    state.counters["colliders"] = double(physics.collider_count());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast)->Name("raycast/2000_colliders");

// The same rays tested against every collider's shape: what the broad phase saves.
void BM_RaycastEveryCollider(benchmark::State& state) {
    Map map;
    auto rays = make_rays(4096);
    // The world shapes are worked out once, ahead of the timing, so the loop below pays for the
    // intersection tests and not for reading poses.
    std::vector<WorldShape> shapes;
    for (Collider* c : map.colliders) shapes.push_back(c->world_shape());
    size_t i = 0;
    for (auto _ : state) {
        const BenchRay& r = rays[i++ & 4095];
        // The limit shrinks with each hit, so a later shape replaces the nearest one only if it is
        // closer. After a hit at 40, one at 60 is out of reach and one at 25 takes over.
        float best = ray_length;
        const WorldShape* nearest = nullptr;
        for (const WorldShape& s : shapes) {
            float t;
            Vec3 n;
            if (geometry::raycast(s, r.origin, r.direction, best, t, n)) {
                best = t;
                nearest = &s;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastEveryCollider)->Name("raycast/2000_colliders_tested_one_by_one");

// What a fixed step pays for 2,000 colliders none of which moved: the pose
// re-read that starts each step. Standing colliders should cost nothing here.
void BM_StillCollidersSync(benchmark::State& state) {
    Map map;
    Physics& physics = map.physics();
    physics.sync_transforms();
    for (auto _ : state) physics.sync_transforms();
    state.counters["colliders"] = double(physics.collider_count());
    state.counters["sync_us"] = benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_StillCollidersSync)->Name("physics_sync/2000_still_colliders");

// One fixed step of trigger checks: 2,000 static colliders and 50 trigger
// volumes moving through them (every pose re-read, every trigger queried).
void BM_TriggerStep(benchmark::State& state) {
    Map map;
    Random rng(9);
    struct Mover {
        Transform* transform;
        Vec3 velocity;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = map.world->create_object("Trigger" + std::to_string(i));
        o.transform().set_position(
            {rng.range(-map_half, map_half), 1.0f, rng.range(-map_half, map_half)});
        auto& s = o.add_component<SphereCollider>();
        // At height 1 with radius 1.5 the sphere reaches from -0.5 to 2.5, so it dips into the
        // ground plate as well as touching props.
        s.radius = 1.5f;
        s.is_trigger = true;
        o.add_component<BenchPhysEnterCounter>();
        Vec3 v{rng.range(-1.0f, 1.0f), 0, rng.range(-1.0f, 1.0f)};
        movers.push_back({&o.transform(), normalized(v) * 0.1f});  // 5 units a second
    }
    Physics& physics = map.physics();
    // Moves all triggers first and then runs the physics hooks, so one call covers a full step
    // with every trigger in a new place.
    auto step = [&] {
        for (Mover& m : movers) {
            Vec3 p = m.transform->local_position() + m.velocity;
            // Only the velocity is turned round and the position past the edge is still written. A
            // trigger at 249.95 moving 0.1 goes to 250.05, flips, and is back at 249.95 on the
            // next step.
            if (p.x < -map_half || p.x > map_half) m.velocity.x = -m.velocity.x;
            if (p.z < -map_half || p.z > map_half) m.velocity.z = -m.velocity.z;
            m.transform->set_local_position(p);
        }
        // Called directly in place of a whole frame, which keeps the rest of the frame's work out
        // of the figure.
        map.world->physics_hooks();
    };
    for (int i = 0; i < 200; ++i) step();  // warm up: scratch space reaches its size
    // Drops the enters of the warm-up, among them those for overlaps that exist from the start.
    BenchPhysEnterCounter::enters = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) step();
    double n = double(state.iterations());
    state.counters["allocs_per_step"] = double(allocations.count()) / n;
    state.counters["enters_per_step"] = double(BenchPhysEnterCounter::enters) / n;
    // A snapshot after the last step, unlike the two averages above it.
    state.counters["overlapping_pairs"] = double(physics.trigger_pair_count());
    state.counters["colliders"] = double(physics.collider_count());
}
BENCHMARK(BM_TriggerStep)
    ->Name("trigger_step/2000_static_50_moving")
    ->Unit(benchmark::kMicrosecond);

// A player walking over the map with gravity, as a frame's controller move.
void BM_ControllerMove(benchmark::State& state) {
    Map map;
    SceneObject& player = map.world->create_object("Player");
    player.transform().set_position({0, 1.2f, 0});
    auto& cc = player.add_component<CharacterController>();
    Physics& physics = map.physics();
    Random rng(3);
    Vec3 heading{1, 0, 0};
    int64_t moves = 0;
    // Asks for 10 units of fall from a start at 1.2, more than enough to settle the player on the
    // plate.
    for (int i = 0; i < 100; ++i) cc.move({0, -0.1f, 0});
    for (int i = 0; i < 1000; ++i) cc.move({0.1f, -0.05f, 0.05f});  // warm up the scratch lists
    // Back to the starting place, so the measured walk does not begin where the warm-up ended.
    cc.transform().set_position({0, 1.2f, 0});
    bench::AllocationScope allocations;
    for (auto _ : state) {
        // A new heading every 64 moves, so the player covers up to 6.4 units in one direction and
        // meets many different props.
        if ((++moves & 63) == 0)
            heading = normalized(Vec3{rng.range(-1.0f, 1.0f), 0, rng.range(-1.0f, 1.0f)});
        // The small downward part stands in for gravity and presses the player to the ground on
        // each move.
        cc.move(heading * 0.1f + Vec3{0, -0.05f, 0});
        Vec3 p = cc.transform().position();
        // Sends the player back to the middle 5 units before the edge of the plate. A move is
        // about 0.1 units, far too short to cross that margin between two checks.
        if (p.x < -map_half + 5 || p.x > map_half - 5 || p.z < -map_half + 5 || p.z > map_half - 5)
            cc.transform().set_position({0, 1.2f, 0});
    }
    state.counters["allocs_per_move"] = double(allocations.count()) / double(state.iterations());
    state.counters["grounded"] = cc.grounded() ? 1 : 0;
    benchmark::DoNotOptimize(physics.collider_count());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControllerMove)->Name("controller_move/2000_colliders");

}  // namespace
