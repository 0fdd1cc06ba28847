#include "engine/physics/broad_phase.h"

#include <algorithm>

namespace engine {

int32_t BroadPhase::allocate() {
    if (free_ >= 0) {
        int32_t n = free_;
        free_ = nodes_[size_t(n)].parent;
        nodes_[size_t(n)] = Node{};
        return n;
    }
    nodes_.push_back(Node{});
    return int32_t(nodes_.size() - 1);
}

void BroadPhase::release(int32_t node) {
    Node& n = nodes_[size_t(node)];
    n = Node{};
    n.height = -1;
    n.parent = free_;
    free_ = node;
}

void BroadPhase::clear() {
    nodes_.clear();
    root_ = free_ = -1;
}

int32_t BroadPhase::insert(const Aabb& tight, int32_t user) {
    int32_t leaf = allocate();
    Node& n = nodes_[size_t(leaf)];
    n.box = tight.expanded(margin);
    n.user = user;
    n.height = 0;
    insert_leaf(leaf);
    return leaf;
}

void BroadPhase::remove(int32_t leaf) {
    assert(nodes_[size_t(leaf)].leaf());
    remove_leaf(leaf);
    release(leaf);
}

bool BroadPhase::move(int32_t leaf, const Aabb& tight, Vec3 displacement) {
    Node& n = nodes_[size_t(leaf)];
    Aabb fat = tight.expanded(margin);
    if (n.box.contains(tight)) {
        // Keep the box unless it has become far too loose (the collider shrank).
        if (n.box.half_area() <= 4.0f * fat.half_area() + 1.0f) return false;
    }
    Vec3 ahead = displacement * 3.0f;
    fat.min += min(ahead, Vec3{});
    fat.max += max(ahead, Vec3{});
    remove_leaf(leaf);
    nodes_[size_t(leaf)].box = fat;
    insert_leaf(leaf);
    return true;
}

void BroadPhase::insert_leaf(int32_t leaf) {
    if (root_ < 0) {
        root_ = leaf;
        nodes_[size_t(leaf)].parent = -1;
        return;
    }
    const Aabb box = nodes_[size_t(leaf)].box;
    // Walk down to the sibling whose pairing with the new leaf adds the least
    // surface to the tree.
    int32_t sibling = root_;
    while (!nodes_[size_t(sibling)].leaf()) {
        const Node& s = nodes_[size_t(sibling)];
        float area = s.box.half_area();
        float combined = Aabb::merge(s.box, box).half_area();
        float here = 2.0f * combined;
        float inherit = 2.0f * (combined - area);
        auto descend_cost = [&](int32_t c) {
            const Node& cn = nodes_[size_t(c)];
            float grown = Aabb::merge(cn.box, box).half_area();
            return (cn.leaf() ? grown : grown - cn.box.half_area()) + inherit;
        };
        float cost1 = descend_cost(s.child1);
        float cost2 = descend_cost(s.child2);
        if (here < cost1 && here < cost2) break;
        sibling = cost1 <= cost2 ? s.child1 : s.child2;
    }
    int32_t old_parent = nodes_[size_t(sibling)].parent;
    int32_t parent = allocate();
    Node& p = nodes_[size_t(parent)];
    p.parent = old_parent;
    p.box = Aabb::merge(nodes_[size_t(sibling)].box, box);
    p.height = nodes_[size_t(sibling)].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    nodes_[size_t(sibling)].parent = parent;
    nodes_[size_t(leaf)].parent = parent;
    if (old_parent >= 0) {
        Node& op = nodes_[size_t(old_parent)];
        (op.child1 == sibling ? op.child1 : op.child2) = parent;
    } else {
        root_ = parent;
    }
    fix_upwards(parent);
}

void BroadPhase::remove_leaf(int32_t leaf) {
    if (leaf == root_) {
        root_ = -1;
        return;
    }
    int32_t parent = nodes_[size_t(leaf)].parent;
    const Node& p = nodes_[size_t(parent)];
    int32_t grand = p.parent;
    int32_t sibling = p.child1 == leaf ? p.child2 : p.child1;
    if (grand >= 0) {
        Node& g = nodes_[size_t(grand)];
        (g.child1 == parent ? g.child1 : g.child2) = sibling;
        nodes_[size_t(sibling)].parent = grand;
        release(parent);
        fix_upwards(grand);
    } else {
        root_ = sibling;
        nodes_[size_t(sibling)].parent = -1;
        release(parent);
    }
    nodes_[size_t(leaf)].parent = -1;
}

void BroadPhase::fix_upwards(int32_t node) {
    while (node >= 0) {
        node = balance(node);
        Node& n = nodes_[size_t(node)];
        const Node& c1 = nodes_[size_t(n.child1)];
        const Node& c2 = nodes_[size_t(n.child2)];
        n.height = 1 + std::max(c1.height, c2.height);
        n.box = Aabb::merge(c1.box, c2.box);
        node = n.parent;
    }
}

// When one child of `a` is more than one level taller than the other, lifts
// the taller child into a's place: a becomes its child and takes the shorter of
// its two children. Returns the node now in a's place. The rotation is skipped
// when it would grow the tree's surface: a very large collider (a ground plate)
// then stays high up beside a deep subtree instead of being pushed down into
// it, where every query would have to look at it.
int32_t BroadPhase::balance(int32_t a) {
    Node& na = nodes_[size_t(a)];
    if (na.leaf() || na.height < 2) return a;
    int32_t b = na.child1, c = na.child2;
    int32_t diff = nodes_[size_t(c)].height - nodes_[size_t(b)].height;
    if (diff >= -1 && diff <= 1) return a;

    // `up` is the taller child, `stay` the other one.
    bool lift_second = diff > 1;
    int32_t up = lift_second ? c : b;
    int32_t stay = lift_second ? b : c;
    Node& nu = nodes_[size_t(up)];
    const Node& ns = nodes_[size_t(stay)];
    int32_t f = nu.child1, g = nu.child2;
    int32_t hf = nodes_[size_t(f)].height, hg = nodes_[size_t(g)].height;
    // `give` moves under a, `keep` stays under `up`: the shorter grandchild
    // goes (either when they are level, whichever makes the smaller box).
    float area_f = Aabb::merge(ns.box, nodes_[size_t(f)].box).half_area();
    float area_g = Aabb::merge(ns.box, nodes_[size_t(g)].box).half_area();
    bool give_f = hf < hg || (hf == hg && area_f <= area_g);
    int32_t give = give_f ? f : g;
    int32_t keep = give_f ? g : f;
    float grown = give_f ? area_f : area_g;
    if (grown > nu.box.half_area() * 1.0001f + 1e-6f) return a;

    nu.child1 = a;
    nu.child2 = keep;
    nu.parent = na.parent;
    na.parent = up;
    if (nu.parent >= 0) {
        Node& pp = nodes_[size_t(nu.parent)];
        (pp.child1 == a ? pp.child1 : pp.child2) = up;
    } else {
        root_ = up;
    }
    if (lift_second)
        na.child2 = give;
    else
        na.child1 = give;
    nodes_[size_t(give)].parent = a;

    const Node& ng = nodes_[size_t(give)];
    const Node& nk = nodes_[size_t(keep)];
    na.box = Aabb::merge(ns.box, ng.box);
    na.height = 1 + std::max(ns.height, ng.height);
    nu.box = Aabb::merge(na.box, nk.box);
    nu.height = 1 + std::max(na.height, nk.height);
    return up;
}

bool BroadPhase::valid_node(int32_t node, int32_t parent) const {
    const Node& n = nodes_[size_t(node)];
    if (n.parent != parent) return false;
    if (n.leaf()) return n.height == 0 && n.child2 < 0;
    const Node& c1 = nodes_[size_t(n.child1)];
    const Node& c2 = nodes_[size_t(n.child2)];
    if (n.height != 1 + std::max(c1.height, c2.height)) return false;
    if (!n.box.contains(c1.box) || !n.box.contains(c2.box)) return false;
    return valid_node(n.child1, node) && valid_node(n.child2, node);
}

bool BroadPhase::valid() const {
    return root_ < 0 || valid_node(root_, -1);
}

}  // namespace engine
