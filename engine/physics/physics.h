#pragma once
// The world's physics service: collision queries (ray casts, overlap tests)
// and trigger volumes.
//
//   auto& physics = world.service<engine::Physics>();
//   engine::RaycastHit hit;
//   if (physics.raycast(origin, forward, 100.0f, hit)) use(hit.collider->object());
//
// Every enabled collider on an active object is registered here (colliders
// join in on_enabled and leave in on_disabled). A dynamic tree of bounding
// boxes keeps queries cheap: a ray against a few thousand colliders visits
// only the boxes along its path.
//
// Poses. Once per fixed step (the world's physics hooks, after the behaviours'
// fixed steps) the service re-reads the world pose of every collider whose
// transform or an ancestor's moved since (the world's log of moves), and the
// shape of every collider whose own fields changed, so objects moved by code
// are picked up there; colliders standing still cost no walk up their parents. Queries see the colliders as of
// that read. In a frame without a fixed step (between steps, or while the time
// scale is 0) the first query of the frame re-reads the poses first.
// sync_transforms() re-reads them at once. A collider that has just been
// enabled is placed where it is at that moment.
//
// Trigger enters. In each fixed step, after the poses are read, every pair of
// registered colliders on different objects that overlap (touching counts),
// at least one of them a trigger, is an overlap. A pair that overlaps now and
// did not at the previous fixed step starts an overlap: on_trigger_enter(other)
// is called on every enabled behaviour of both objects, those of one object
// with the other's collider, then the reverse. A pair that stays overlapping
// calls nothing more; after the two separate (or one of them is disabled, or
// its object deactivated) a new overlap calls again.
//
// A collider whose pose is not finite (a position that is not a number) is
// left out, with one warning naming it, until its pose is finite again.
//
// Rays. A ray hits the surface of a shape; a shape that contains the ray's
// origin is not hit by it. Triggers are hit only when the query asks for them,
// or, by default, when `rays_hit_triggers` is true.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

inline constexpr uint32_t all_layers = 0xFFFFFFFFu;
// Every layer but the one rays ignore.
inline constexpr uint32_t default_raycast_mask = all_layers & ~(1u << ignore_raycast_layer);
inline constexpr float infinite_distance = std::numeric_limits<float>::infinity();

// Whether a query reports trigger colliders.
enum class TriggerHits : uint8_t {
    use_setting,  // as Physics::rays_hit_triggers says
    hit,          // triggers count
    ignore,       // triggers are skipped
};

struct RaycastHit {
    Vec3 point{};           // where the ray meets the surface
    Vec3 normal{};          // the surface normal there (unit, facing the ray)
    float distance = 0.0f;  // from the ray's origin to point
    Collider* collider = nullptr;
};

class Physics final : public WorldService {
public:
    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Whether ray casts and overlap tests report trigger colliders when the
    // query passes TriggerHits::use_setting. Default false: rays and overlap
    // tests pass through trigger volumes.
    bool rays_hit_triggers = false;

    // The nearest hit of the ray from `origin` along `direction` (need not be
    // unit; a zero direction hits nothing) within `max_distance`, against
    // colliders whose object's layer is in `layer_mask`. Fills `hit` and
    // returns true when something is hit.
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                 uint32_t layer_mask = default_raycast_mask,
                 TriggerHits triggers = TriggerHits::use_setting);
    // Any hit at all (cheaper than the nearest).
    bool raycast_any(Vec3 origin, Vec3 direction, float max_distance,
                     uint32_t layer_mask = default_raycast_mask,
                     TriggerHits triggers = TriggerHits::use_setting);
    // Every hit along the ray, nearest first, replacing the contents of `out`.
    // Returns their number.
    size_t raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                       std::vector<RaycastHit>& out, uint32_t layer_mask = default_raycast_mask,
                       TriggerHits triggers = TriggerHits::use_setting);

    // Colliders overlapping a sphere or a box (half extents, rotation), replacing
    // the contents of `out`. Return their number.
    size_t overlap_sphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                          uint32_t layer_mask = all_layers,
                          TriggerHits triggers = TriggerHits::use_setting);
    size_t overlap_box(Vec3 centre, Vec3 half_extents, Quat rotation, std::vector<Collider*>& out,
                       uint32_t layer_mask = all_layers,
                       TriggerHits triggers = TriggerHits::use_setting);
    bool check_sphere(Vec3 centre, float radius, uint32_t layer_mask = all_layers,
                      TriggerHits triggers = TriggerHits::use_setting);
    // Whether two registered colliders overlap now (as of the last pose read).
    bool overlapping(const Collider& a, const Collider& b) const;

    // Re-reads every registered collider's pose and shape now.
    void sync_transforms();

    size_t collider_count() const { return entries_.size(); }
    // Pairs overlapping at the last fixed step (at least one a trigger).
    size_t trigger_pair_count() const { return pairs_.size(); }

    // Internal: colliders call these from on_enabled / on_disabled, the
    // character controller after each move.
    void add(Collider& c);
    void remove(Collider& c);
    void update(Collider& c);
    // Internal: the non-trigger colliders whose bounds meet `box`, leaving out
    // those on `skip`'s object and below it, for the character controller
    // (replaces `out`).
    void query_solid(const Aabb& box, const Collider& skip, std::vector<int32_t>& out);
    const WorldShape& shape_of(int32_t entry) const { return entries_[size_t(entry)].shape; }
    Collider& collider_of(int32_t entry) const { return *entries_[size_t(entry)].collider; }

private:
    struct Entry {
        Collider* collider;
        WorldShape shape;
        Aabb box;      // tight bounds of shape
        int32_t node;  // leaf in the broad phase; -1 while the pose is not finite
        int32_t next_on_transform = -1;  // the next entry of a collider on the same transform
        uint32_t visited = 0;            // the sync that last found it moved
        // The collider's own fields its shape was resolved from.
        Vec3 centre{};
        Collider::SizeKey size{};
    };
    struct Pair {
        ObjectId a, b;  // a < b by (slot, generation)
        bool operator==(const Pair&) const = default;
    };
    static bool pair_less(const Pair& x, const Pair& y);
    void fixed_step();
    void refresh(Entry& e);
    static bool fields_current(const Entry& e);
    static void resolve(Entry& e);
    void sync_moved();
    int32_t& first_on(const Transform& t);
    void unlink(int32_t index);
    void place(Entry& e, int32_t index, Vec3 moved);
    void sync_if_stale();
    void find_trigger_pairs();
    void deliver(ObjectId object, ObjectId other);
    bool reports(const Collider& c, uint32_t layer_mask, TriggerHits triggers) const;

    World& world_;
    std::vector<Entry> entries_;
    BroadPhase tree_;
    std::vector<Pair> pairs_;     // overlapping at the last fixed step, sorted
    std::vector<Pair> current_;   // being found this step
    std::vector<Pair> entered_;   // new this step
    std::vector<int32_t> found_;  // query scratch
    // The first entry of each transform with colliders, by the transform's object
    // slot (-1: none), and the sync that last visited it.
    std::vector<int32_t> first_entry_;
    std::vector<uint32_t> visited_;
    std::vector<ObjectId> moved_;          // the world's log of moves, being read
    std::vector<const Transform*> walk_;   // the moved transforms' subtrees, being visited
    uint32_t sync_count_ = 0;
    int64_t synced_frame_ = -1;
    CallbackList<>::Id hook_ = 0;
};

}  // namespace engine
