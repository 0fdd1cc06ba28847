/*
 * Keeps a table of registered colliders with shapes resolved to world space, mirrors their bounds
 * in a bounding-box tree, and answers ray and overlap queries in two stages: the tree proposes
 * candidates, then the geometry tests decide. A sync reads the world's log of moves to bring the
 * table up to date. The fixed step syncs, finds the trigger overlaps, compares them with those of
 * the step before and tells the behaviours of both objects about the new ones. Collider proxies,
 * tree leaves and per-transform lists hold table indices, so they must change together whenever an
 * entry moves.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "engine/physics/geometry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace engine {

Physics::Physics(World& world) : world_(world) {
    // The callback captures this, so the subscription must not outlive the service; the destructor
    // ends it.
    hook_ = world_.physics_hooks.subscribe([this] { fixed_step(); });
    // sync_moved depends on this log to learn which transforms moved.
    world_.want_moves();
}

Physics::~Physics() {
    // The world deletes its objects before its services: the colliders are
    // gone by now, so nothing here may reach them.
    world_.physics_hooks.unsubscribe(hook_);
}

// --- registration -----------------------------------------------------------

namespace {
// Infinities fail here as well as NaN, so a box that overflowed is kept out of the tree too.
bool finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}
}  // namespace

// Grows both slot-indexed arrays together, so a check against the size of one holds for the other.
// The reference is into a vector: a later call that grows it leaves the reference dangling, so use
// it at once.
int32_t& Physics::first_on(const Transform& t) {
    size_t slot = t.id().slot;
    if (slot >= first_entry_.size()) {
        first_entry_.resize(slot + 1, -1);
        visited_.resize(slot + 1, 0);
    }
    return first_entry_[slot];
}

void Physics::add(Collider& c) {
    assert(c.proxy_ < 0);
    Entry e;
    e.collider = &c;
    resolve(e);
    e.box = e.shape.bounds();
    e.node = -1;
    int32_t index = int32_t(entries_.size());
    int32_t& first = first_on(c.transform());
    // The new entry becomes the head of its transform's list. With entry 4 at the head and a new
    // index of 7, the entry's link becomes 4 and the head becomes 7.
    e.next_on_transform = first;
    first = index;
    entries_.push_back(e);
    c.proxy_ = index;
    // Works on the stored copy, not the local one, because place writes the leaf number into the
    // entry it is given.
    place(entries_.back(), index, {});
}

// Takes the entry out of its transform's list.
void Physics::unlink(int32_t index) {
    // Walks the links themselves rather than the entries, so taking out the head needs no special
    // case. The index must be in the list: the loop has no check for the -1 at its end.
    int32_t* link = &first_on(entries_[size_t(index)].collider->transform());
    while (*link != index) link = &entries_[size_t(*link)].next_on_transform;
    *link = entries_[size_t(index)].next_on_transform;
}

// Puts the entry's new bounds into the broad phase, or takes it out while
// they are not finite (one NaN box would hide every box it is merged with).
void Physics::place(Entry& e, int32_t index, Vec3 moved) {
    // An entry has a leaf exactly while its box is finite, so a collider whose pose recovers is
    // inserted afresh here, and one that stays finite just moves its leaf.
    if (finite(e.box)) {
        if (e.node >= 0)
            tree_.move(e.node, e.box, moved);
        else
            e.node = tree_.insert(e.box, index);
        // Rearms the warning, so a pose that goes bad again later is reported once more.
        e.collider->pose_warned_ = false;
        return;
    }
    if (e.node >= 0) {
        tree_.remove(e.node);
        e.node = -1;
    }
    if (!e.collider->pose_warned_) {
        e.collider->pose_warned_ = true;
        Collider& c = *e.collider;
        Log::warning(c.type().name() + " on \"" + c.object().path() +
                     "\": its pose is not a number; left out of physics until it is");
    }
}

void Physics::remove(Collider& c) {
    int32_t index = c.proxy_;
    assert(index >= 0 && size_t(index) < entries_.size() && entries_[size_t(index)].collider == &c);
    // The leaf and the list link go first, while the entry still holds its own collider and leaf
    // number; the move below overwrites both.
    if (entries_[size_t(index)].node >= 0) tree_.remove(entries_[size_t(index)].node);
    unlink(index);
    size_t last = entries_.size() - 1;
    // Filling the gap keeps the table dense without shifting entries. Removing index 1 of 5 moves
    // entry 4 to place 1, and the list link, the collider's proxy_ and the leaf's user value that
    // said 4 must now say 1. Indices held from before a removal may therefore name another
    // collider.
    if (size_t(index) != last) {
        // The last entry takes the freed place: its transform's list follows.
        int32_t* link = &first_on(entries_[last].collider->transform());
        while (*link != int32_t(last)) link = &entries_[size_t(*link)].next_on_transform;
        *link = index;
        Entry& moved = entries_[size_t(index)];
        moved = entries_[last];
        moved.collider->proxy_ = index;
        if (moved.node >= 0) tree_.set_user(moved.node, index);
    }
    entries_.pop_back();
    c.proxy_ = -1;
    // Its overlaps end: enabled again while still overlapping, it enters again.
    ObjectId id = c.id();
    // Erasing keeps the remaining pairs in order, which the set difference in find_trigger_pairs
    // relies on.
    std::erase_if(pairs_, [id](const Pair& p) { return p.a == id || p.b == id; });
}

// Brings one collider up to date without waiting for a sync; an unregistered one is left alone.
void Physics::update(Collider& c) {
    if (c.proxy_ >= 0) refresh(entries_[size_t(c.proxy_)]);
}

// Whether the collider's own fields are still those its shape came from.
bool Physics::fields_current(const Entry& e) {
    const Collider& c = *e.collider;
    return c.centre == e.centre && c.size_key() == e.size;
}

// Resolves the collider's shape into the entry and notes the fields it came from.
void Physics::resolve(Entry& e) {
    const Collider& c = *e.collider;
    e.shape = c.world_shape();
    e.centre = c.centre;
    e.size = c.size_key();
}

// An unchanged shape returns early and leaves the tree untouched. The tree is also given the shift
// of the centre, which is zero when just the rotation or size changed.
void Physics::refresh(Entry& e) {
    WorldShape before = e.shape;
    resolve(e);
    if (e.shape == before) return;
    Vec3 moved = e.shape.centre - before.centre;
    e.box = e.shape.bounds();
    place(e, e.collider->proxy_, moved);
}

// Marks the colliders on every transform the world logged as moved and on
// those below them.
void Physics::sync_moved() {
    // A mark means "seen in this sync" when it equals the count. Fresh marks are 0, so the count
    // must never stay at 0, or entries never visited would look moved.
    if (++sync_count_ == 0) {  // after 2^32 syncs: the marks start over
        std::fill(visited_.begin(), visited_.end(), 0);
        for (Entry& e : entries_) e.visited = 0;
        sync_count_ = 1;
    }
    world_.take_moved(moved_);
    for (ObjectId id : moved_) {
        // The log holds ids, and an object may be gone by the time it is read; such an id is
        // skipped.
        auto* moved = static_cast<const Transform*>(Object::find(id));
        if (!moved) continue;
        walk_.push_back(moved);
        while (!walk_.empty()) {
            const Transform* t = walk_.back();
            walk_.pop_back();
            size_t slot = t->id().slot;
            // A slot beyond the arrays has never carried a collider, so there is nothing to mark,
            // but its children may have some and are still walked.
            if (slot < visited_.size()) {
                // When a child and its parent are both logged, the child's subtree is walked once:
                // the second arrival finds the mark and stops.
                if (visited_[slot] == sync_count_) continue;  // it and its subtree are done
                visited_[slot] = sync_count_;
                for (int32_t i = first_entry_[slot]; i >= 0; i = entries_[size_t(i)].next_on_transform)
                    entries_[size_t(i)].visited = sync_count_;
            }
            for (const Transform* c : t->children()) walk_.push_back(c);
        }
    }
    moved_.clear();
}

void Physics::sync_transforms() {
    // Must come first: it advances sync_count_ and sets the marks the loop below compares with it.
    // The field check catches colliders whose centre or size was edited without a move.
    sync_moved();
    // In the table's order, as the broad phase's tree is built the same way every run.
    for (Entry& e : entries_)
        if (e.visited == sync_count_ || !fields_current(e)) refresh(e);
    synced_frame_ = world_.time.frame_count;
}

void Physics::sync_if_stale() {
    // After a sync, later queries in the same frame reuse its poses; an object moved in between is
    // seen there only after sync_transforms or update.
    if (synced_frame_ != world_.time.frame_count) sync_transforms();
}

// --- the fixed step ---------------------------------------------------------

bool Physics::pair_less(const Pair& x, const Pair& y) {
    // The slot fills the high half, so it decides first and the generation breaks ties: slot 1,
    // generation 9 sorts before slot 2, generation 1.
    auto key = [](ObjectId id) { return (uint64_t(id.slot) << 32) | id.generation; };
    if (x.a != y.a) return key(x.a) < key(y.a);
    return key(x.b) < key(y.b);
}

void Physics::fixed_step() {
    sync_transforms();
    find_trigger_pairs();
    for (size_t i = 0; i < entered_.size(); ++i) {
        Pair p = entered_[i];
        // Behaviours called for an earlier pair may have destroyed or disabled these colliders, so
        // each pair is looked up again and dropped if either is gone or no longer registered.
        auto* a = static_cast<Collider*>(Object::find(p.a));
        auto* b = static_cast<Collider*>(Object::find(p.b));
        if (!a || !b || !a->registered() || !b->registered()) continue;
        deliver(a->object().id(), p.b);
        deliver(b->object().id(), p.a);
    }
    entered_.clear();
}

void Physics::find_trigger_pairs() {
    current_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // The outer loop takes triggers alone; solid colliders turn up as the other side of a
        // trigger's query, so two solid ones are never paired.
        if (!e.collider->is_trigger || e.node < 0) continue;
        const SceneObject* self = &e.collider->object();
        tree_.query(e.box, [&](int32_t j) {
            if (size_t(j) == i) return true;
            const Entry& o = entries_[size_t(j)];
            // Two triggers are paired once, from the first of them.
            if (o.collider->is_trigger && size_t(j) < i) return true;
            // Returning true carries the query on, here and in the other early exits. Of triggers
            // at 3 and 7, the pair is kept when i is 3 and skipped when i is 7.
            if (&o.collider->object() == self) return true;
            // The cheap test of the tight boxes spares most of the cost of the exact shape test
            // when they are apart.
            if (!o.box.intersects(e.box) || !geometry::overlap(e.shape, o.shape)) return true;
            ObjectId x = e.collider->id(), y = o.collider->id();
            Pair p{x, y};
            // Orders the pair by id, not by table place. Places change when colliders are removed,
            // and a pair that came out reversed would count as new and enter twice.
            if (pair_less(Pair{y, x}, p)) p = Pair{y, x};
            current_.push_back(p);
            return true;
        });
    }
    std::sort(current_.begin(), current_.end(), pair_less);
    entered_.clear();
    // Both ranges must be sorted by pair_less. With P and Q before and Q and R now, entered_ gets
    // R; P ends without a call.
    std::set_difference(current_.begin(), current_.end(), pairs_.begin(), pairs_.end(),
                        std::back_inserter(entered_), pair_less);
    // This step's pairs become the ones the next step compares with; the old vector keeps its
    // storage for reuse.
    pairs_.swap(current_);
}

void Physics::deliver(ObjectId object_id, ObjectId other_id) {
    // Behaviours may destroy, disable or add components while this runs: look
    // everything up again before each call.
    for (size_t k = 0;; ++k) {
        auto* o = static_cast<SceneObject*>(Object::find(object_id));
        auto* other = static_cast<Collider*>(Object::find(other_id));
        if (!o || !other || k >= o->components().size()) return;
        Component* c = o->components()[k].get();
        // Moves on to the next component; the loop ends when k passes the current component count,
        // which is read anew each time round.
        if (!c->type().is_behaviour() || !c->active_and_enabled()) continue;
        auto* b = static_cast<Behaviour*>(c);
        world_.guarded(*b, "trigger enter", [&] { b->on_trigger_enter(*other); });
    }
}

// --- queries ----------------------------------------------------------------

bool Physics::reports(const Collider& c, uint32_t layer_mask, TriggerHits triggers) const {
    // Bit n of the mask stands for layer n: a mask of 5 (binary 101) admits layers 0 and 2. The
    // layer must be from 0 to 31 for the shift to be defined.
    if (!((layer_mask >> uint32_t(c.object().layer())) & 1u)) return false;
    if (!c.is_trigger) return true;
    return triggers == TriggerHits::hit ||
           (triggers == TriggerHits::use_setting && rays_hit_triggers);
}

namespace {
bool ray_direction(Vec3 direction, float max_distance, Vec3& unit) {
    float l2 = length_squared(direction);
    // Written as negated comparisons so that NaN is refused as well. The limit is on the squared
    // length, so directions of length 1e-12 or less count as zero; an infinite max_distance is
    // accepted.
    if (!(l2 > 1e-24f) || !(max_distance >= 0.0f)) return false;
    unit = direction / std::sqrt(l2);
    return true;
}
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                      uint32_t layer_mask, TriggerHits triggers) {
    // Cleared before the checks, so a miss or a refused ray leaves a null collider rather than an
    // earlier result.
    hit = RaycastHit{};
    Vec3 dir;
    if (!ray_direction(direction, max_distance, dir)) return false;
    sync_if_stale();
    bool found = false;
    tree_.raycast(origin, dir, max_distance, [&](int32_t i, float& best) {
        const Entry& e = entries_[size_t(i)];
        if (!reports(*e.collider, layer_mask, triggers)) return true;
        float t;
        Vec3 n;
        // The first hit is accepted even when it lies exactly at max_distance, where t equals
        // best. Later hits must be strictly nearer, so on a tie the first one found stays.
        // Lowering best narrows the tests that follow.
        if (geometry::raycast(e.shape, origin, dir, best, t, n) && (!found || t < best)) {
            best = t;
            hit = RaycastHit{origin + dir * t, n, t, e.collider};
            found = true;
        }
        return true;
    });
    return found;
}

bool Physics::raycast_any(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                          TriggerHits triggers) {
    Vec3 dir;
    if (!ray_direction(direction, max_distance, dir)) return false;
    sync_if_stale();
    bool found = false;
    tree_.raycast(origin, dir, max_distance, [&](int32_t i, float& best) {
        const Entry& e = entries_[size_t(i)];
        if (!reports(*e.collider, layer_mask, triggers)) return true;
        float t;
        Vec3 n;
        // Overwriting found is harmless because the first true value returns false, which stops
        // the walk.
        found = geometry::raycast(e.shape, origin, dir, best, t, n);
        return !found;
    });
    return found;
}

size_t Physics::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                            std::vector<RaycastHit>& out, uint32_t layer_mask,
                            TriggerHits triggers) {
    out.clear();
    Vec3 dir;
    if (!ray_direction(direction, max_distance, dir)) return 0;
    sync_if_stale();
    // best is left alone here, unlike in raycast, because shortening the ray would lose the
    // farther hits.
    tree_.raycast(origin, dir, max_distance, [&](int32_t i, float& best) {
        const Entry& e = entries_[size_t(i)];
        if (!reports(*e.collider, layer_mask, triggers)) return true;
        float t;
        Vec3 n;
        if (geometry::raycast(e.shape, origin, dir, best, t, n))
            out.push_back(RaycastHit{origin + dir * t, n, t, e.collider});
        return true;
    });
    // The sort is not stable, so hits at equal distance come in no particular order.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

namespace {
WorldShape sphere_shape(Vec3 centre, float radius) {
    WorldShape s;
    s.kind = ColliderShape::sphere;
    s.centre = centre;
    // A negative or NaN radius fails the comparison and becomes 0, leaving a single point to test.
    s.radius = radius > 0.0f ? radius : 0.0f;
    return s;
}
WorldShape box_shape(Vec3 centre, Vec3 half_extents, Quat rotation) {
    WorldShape s;
    s.kind = ColliderShape::box;
    s.centre = centre;
    // Callers may pass a rotation that is not unit length; negative half extents are raised to 0
    // below.
    s.rotation = normalized(rotation);
    s.half_extents = max(half_extents, Vec3{});
    return s;
}
}  // namespace

size_t Physics::overlap_sphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                               uint32_t layer_mask, TriggerHits triggers) {
    out.clear();
    sync_if_stale();
    WorldShape q = sphere_shape(centre, radius);
    // The tree is searched with the query's bounds, which are larger than the sphere, so the exact
    // overlap test must still decide.
    tree_.query(q.bounds(), [&](int32_t i) {
        const Entry& e = entries_[size_t(i)];
        if (reports(*e.collider, layer_mask, triggers) && geometry::overlap(q, e.shape))
            out.push_back(e.collider);
        return true;
    });
    return out.size();
}

size_t Physics::overlap_box(Vec3 centre, Vec3 half_extents, Quat rotation,
                            std::vector<Collider*>& out, uint32_t layer_mask,
                            TriggerHits triggers) {
    out.clear();
    sync_if_stale();
    WorldShape q = box_shape(centre, half_extents, rotation);
    // For a turned box the bounds cover its rotated corners, so candidates near those corners can
    // still fail the exact test.
    tree_.query(q.bounds(), [&](int32_t i) {
        const Entry& e = entries_[size_t(i)];
        if (reports(*e.collider, layer_mask, triggers) && geometry::overlap(q, e.shape))
            out.push_back(e.collider);
        return true;
    });
    return out.size();
}

bool Physics::check_sphere(Vec3 centre, float radius, uint32_t layer_mask, TriggerHits triggers) {
    sync_if_stale();
    WorldShape q = sphere_shape(centre, radius);
    bool found = false;
    tree_.query(q.bounds(), [&](int32_t i) {
        const Entry& e = entries_[size_t(i)];
        // Stops at the first reported overlap, as one is enough for the answer.
        found = reports(*e.collider, layer_mask, triggers) && geometry::overlap(q, e.shape);
        return !found;
    });
    return found;
}

// Reads the stored shapes without syncing, which keeps it const; a collider that is not registered
// overlaps nothing. Layers and trigger flags play no part.
bool Physics::overlapping(const Collider& a, const Collider& b) const {
    if (a.proxy_ < 0 || b.proxy_ < 0) return false;
    return geometry::overlap(entries_[size_t(a.proxy_)].shape, entries_[size_t(b.proxy_)].shape);
}

// Collects candidates by bounds alone, with no exact shape test and no layer mask. The results are
// table indices for shape_of and collider_of, good until a collider is added or removed.
void Physics::query_solid(const Aabb& box, const Collider& skip, std::vector<int32_t>& out) {
    out.clear();
    sync_if_stale();
    const Transform& own = skip.transform();
    tree_.query(box, [&](int32_t i) {
        const Collider& c = *entries_[size_t(i)].collider;
        if (!c.is_trigger && !c.transform().is_child_of(own)) out.push_back(i);
        return true;
    });
}

}  // namespace engine
