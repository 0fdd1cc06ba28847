#pragma once
// The broad phase of the physics service: a dynamic tree of bounding boxes.
// Leaves hold slightly enlarged ("fat") boxes of the colliders, so a collider
// that moves a little stays where it is in the tree; one that leaves its fat
// box is taken out and inserted again. Inner nodes bound their two children;
// inserts pick the sibling that grows the tree's surface least and rotations
// keep it balanced where that does not grow the boxes, so queries visit about
// O(log n) nodes.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class BroadPhase {
public:
    // How far a leaf's box reaches beyond its collider's bounds.
    static constexpr float margin = 0.1f;

    int32_t insert(const Aabb& tight, int32_t user);
    void remove(int32_t leaf);
    // Gives a leaf new tight bounds; returns true when it had to be re-inserted.
    // `displacement` is how far it moved since the last call: a leaf that has
    // to be re-inserted gets a box stretched that way, so a collider moving
    // steadily is re-inserted only every few steps.
    bool move(int32_t leaf, const Aabb& tight, Vec3 displacement = {});
    void set_user(int32_t leaf, int32_t user) { nodes_[size_t(leaf)].user = user; }
    int32_t user(int32_t leaf) const { return nodes_[size_t(leaf)].user; }
    const Aabb& fat_box(int32_t leaf) const { return nodes_[size_t(leaf)].box; }
    int height() const { return root_ < 0 ? 0 : nodes_[size_t(root_)].height; }
    void clear();

    // Calls f(user) for every leaf whose box meets `box`; f returns false to stop.
    template <typename F>
    void query(const Aabb& box, F&& f) const;
    // Calls f(user, max_distance) for every leaf whose box the ray from `origin`
    // along the unit `dir` meets within max_distance, nearer boxes first; f may
    // lower max_distance (a nearer hit) and returns false to stop.
    template <typename F>
    void raycast(Vec3 origin, Vec3 dir, float max_distance, F&& f) const;

    // Checks the tree's invariants (tests).
    bool valid() const;

private:
    struct Node {
        Aabb box;
        int32_t parent = -1;
        int32_t child1 = -1;  // -1 for leaves
        int32_t child2 = -1;
        int32_t user = -1;
        int32_t height = 0;  // leaves 0
        bool leaf() const { return child1 < 0; }
    };

    int32_t allocate();
    void release(int32_t node);
    void insert_leaf(int32_t leaf);
    void remove_leaf(int32_t leaf);
    void fix_upwards(int32_t node);
    int32_t balance(int32_t node);
    bool valid_node(int32_t node, int32_t parent) const;
    // A ray prepared for box tests: t = p * inv + offset along each axis.
    struct RayPrep {
        Vec3 inv, offset;
    };
    // Entry distance of the ray into the box, or a negative value when it
    // misses it within max_distance.
    static float ray_box(const Aabb& box, const RayPrep& r, float max_distance) {
        float tx1 = box.min.x * r.inv.x + r.offset.x, tx2 = box.max.x * r.inv.x + r.offset.x;
        float ty1 = box.min.y * r.inv.y + r.offset.y, ty2 = box.max.y * r.inv.y + r.offset.y;
        float tz1 = box.min.z * r.inv.z + r.offset.z, tz2 = box.max.z * r.inv.z + r.offset.z;
        float enter = std::max(std::max(std::min(tx1, tx2), std::min(ty1, ty2)),
                               std::max(std::min(tz1, tz2), 0.0f));
        float exit = std::min(std::min(std::max(tx1, tx2), std::max(ty1, ty2)),
                              std::min(std::max(tz1, tz2), max_distance));
        return enter <= exit ? enter : -1.0f;
    }

    // The nodes still to visit in a query; kept between queries so a query
    // allocates nothing once it has grown. Queries do not nest.
    struct Item {
        int32_t node;
        float entry;
    };
    struct StackUse {
        explicit StackUse(const BroadPhase& t) : tree(t) {
            assert(!tree.querying_ && "broad phase queries do not nest");
            tree.querying_ = true;
            tree.stack_.clear();
        }
        ~StackUse() { tree.querying_ = false; }
        const BroadPhase& tree;
    };
    mutable std::vector<Item> stack_;
    mutable bool querying_ = false;

    std::vector<Node> nodes_;
    int32_t root_ = -1;
    int32_t free_ = -1;  // free list through parent
};

template <typename F>
void BroadPhase::query(const Aabb& box, F&& f) const {
    if (root_ < 0) return;
    StackUse use(*this);
    std::vector<Item>& stack = stack_;
    stack.push_back({root_, 0.0f});
    while (!stack.empty()) {
        const Node& n = nodes_[size_t(stack.back().node)];
        stack.pop_back();
        if (!n.box.intersects(box)) continue;
        if (n.leaf()) {
            if (!f(n.user)) return;
        } else {
            stack.push_back({n.child1, 0.0f});
            stack.push_back({n.child2, 0.0f});
        }
    }
}

template <typename F>
void BroadPhase::raycast(Vec3 origin, Vec3 dir, float max_distance, F&& f) const {
    if (root_ < 0) return;
    // A zero direction component becomes a tiny one: its slab is then all or
    // nothing, never a 0 * infinity.
    auto inv = [](float d) { return 1.0f / (d != 0.0f ? d : 1e-30f); };
    RayPrep ray;
    ray.inv = {inv(dir.x), inv(dir.y), inv(dir.z)};
    ray.offset = {-origin.x * ray.inv.x, -origin.y * ray.inv.y, -origin.z * ray.inv.z};
    float t = ray_box(nodes_[size_t(root_)].box, ray, max_distance);
    if (t < 0.0f) return;
    StackUse use(*this);
    std::vector<Item>& stack = stack_;
    stack.push_back({root_, t});
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        if (it.entry > max_distance) continue;  // a nearer hit was found meanwhile
        const Node& n = nodes_[size_t(it.node)];
        if (n.leaf()) {
            if (!f(n.user, max_distance)) return;
            continue;
        }
        float t1 = ray_box(nodes_[size_t(n.child1)].box, ray, max_distance);
        float t2 = ray_box(nodes_[size_t(n.child2)].box, ray, max_distance);
        // Push the farther child first so the nearer one is visited next.
        Item a{n.child1, t1}, b{n.child2, t2};
        if (t1 >= 0.0f && t2 >= 0.0f && t1 < t2) std::swap(a, b);
        if (a.entry >= 0.0f) stack.push_back(a);
        if (b.entry >= 0.0f) stack.push_back(b);
    }
}

}  // namespace engine
