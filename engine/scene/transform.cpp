/*
 * Stores each pose relative to the parent and works out world values on demand by recursing up the
 * parents, so a read costs more the deeper the transform lies. World setters convert into the
 * parent's space, store a local value and call moved(), which changes the stamp and logs the move
 * for the world. Re-parenting goes through WorldInternal to keep the world's roots and the
 * activity of objects in step.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/internal/block_pool.h"
#include "engine/scene/internal/world_internal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/type_registry.h"

namespace engine {

ENGINE_TYPE(Transform, "Transform") {}

namespace {
BlockPool& transform_pool() {
    // Left alive so that a transform deleted during static destruction still has a pool to return
    // to.
    static BlockPool* pool = new BlockPool(sizeof(Transform));  // never destroyed
    return *pool;
}
}  // namespace

void* Transform::operator new(std::size_t size) {
    // A derived type of another size does not fit the pool's blocks; operator delete repeats this
    // test so each block goes back where it came from.
    if (size != sizeof(Transform)) return Component::operator new(size);
    return transform_pool().allocate();
}

void Transform::operator delete(void* block, std::size_t size) noexcept {
    if (size != sizeof(Transform)) Component::operator delete(block, size);
    else transform_pool().release(block);
}

void Transform::log_move() {
    // Matching the current epoch makes moved() skip further logging until the epoch grows.
    logged_ = move_epoch_;
    WorldInternal::log_move(object().world(), *this);
}

Mat4 Transform::local_to_world() const {
    Mat4 local = Mat4::trs(local_position_, local_rotation_, local_scale_);
    return parent_ ? parent_->local_to_world() * local : local;
}

Mat4 Transform::world_to_local() const { return inverse(local_to_world()); }

Vec3 Transform::position() const {
    // Only the parent's matrix matters: a transform's own rotation and scale do not shift its
    // origin.
    return parent_ ? parent_->local_to_world().transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::set_position(Vec3 p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored
    // as (2, 0, 0).
    local_position_ = parent_ ? parent_->world_to_local().transform_point(p) : p;
    moved();
}

void Transform::set_rotation(Quat q) {
    local_rotation_ = normalized(parent_ ? inverse(parent_->rotation()) * q : q);
    moved();
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
    Quat q = Quat::euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::angle_axis(degrees, axis);
    if (space == Space::self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::translate(Vec3 offset, Space space) {
    // The offset is rotated but not scaled, so its length is in world units even under a scaled
    // parent.
    set_position(position() + (space == Space::self ? rotation() * offset : offset));
}

void Transform::look_at(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (length_squared(d) < 1e-12f) return;
    set_rotation(Quat::look_rotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::child_or_null(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

Transform& Transform::child(int index) const {
    if (Transform* t = child_or_null(index)) return *t;
    throw Fault("no child " + std::to_string(index) + " of \"" + object().path() + "\" (it has " +
                std::to_string(children_.size()) + ")");
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

// Takes the first child that matches at each level and never backtracks: with two children named
// "Panel", "Panel/Button" fails if only the second has a "Button". An empty path returns this
// transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->object().name() == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

bool Transform::is_child_of(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself; set_parent relies on
    // that to refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::set_parent(Transform* parent, bool keep_world_pose) {
    if (parent == parent_) {
        // Re-parenting to the same parent still moves it to the end.
        if (parent) {
            // Children A, B, C become B, C, A when A is set to the same parent again; the pose is
            // untouched, so no move is stamped.
            auto& v = parent->children_;
            v.erase(std::find(v.begin(), v.end(), this));
            v.push_back(this);
        }
        return;
    }
    if (parent && parent->is_child_of(*this))
        throw Fault("cannot make \"" + object().path() + "\" a child of its own descendant");
    // Read before detaching, since world values are computed through the old parent.
    Vec3 wp{};
    Quat wr{};
    Vec3 ws{};
    if (keep_world_pose) {
        wp = position();
        wr = rotation();
        ws = lossy_scale();
    }
    SceneObject& o = object();
    World& w = o.world();
    bool was_root = !parent_;
    // Without keep_world_pose no setter below runs, yet the world pose can change with the parent,
    // so the move is stamped here.
    moved();
    WorldInternal::detach(w, o);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else if (o.spawned_ || was_root) {
        WorldInternal::attach_root(w, o);
    }
    if (keep_world_pose) {
        // The setters convert through parent_, so the new link must already be in place.
        set_position(wp);
        set_rotation(wr);
        Vec3 ps = parent ? parent->lossy_scale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 3 gives 2 locally; under a parent scale of 0
        // the world value is stored as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        set_local_scale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (o.spawned_) WorldInternal::update_activity(w, o);
}

}  // namespace engine
