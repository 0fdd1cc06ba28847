#pragma once
// The transform of a scene object: local pose relative to the parent, the
// ordered children (addressed by number from 0), world pose on demand.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math/mat4.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

enum class Space { self, world };

// A transform starts a cache line and its local pose follows the component's
// own fields in that line, so a position write touches one line.
class alignas(64) Transform : public Component {
public:
    // Transforms have a pool of their own (block_pool.h): the transforms of a
    // scene lie side by side, apart from the other components.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Local pose.
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        moved();
    }
    void set_local_rotation(Quat q) {
        local_rotation_ = normalized(q);
        moved();
    }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        moved();
    }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 e) {
        local_rotation_ = Quat::euler(e);
        moved();
    }
    // Changes whenever the local pose or the parent changes (every setter,
    // re-parenting, detaching). A world pose is unchanged while the stamps of
    // the transform and all its ancestors are. The same changes put the
    // transform in its world's log of moves (World::take_moved), once between
    // two reads of the log, so a cache of world-space data (the physics
    // service's collider shapes) visits only what moved and what lies below it.
    uint32_t stamp() const { return stamp_; }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;  // product of scales along the chain, ignoring skew
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
    Mat4 local_to_world() const;
    Mat4 world_to_local() const;
    Vec3 transform_point(Vec3 p) const { return local_to_world().transform_point(p); }
    Vec3 inverse_transform_point(Vec3 p) const { return world_to_local().transform_point(p); }
    Vec3 transform_direction(Vec3 d) const { return rotation() * d; }
    Vec3 inverse_transform_direction(Vec3 d) const { return inverse(rotation()) * d; }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    // Turns by Euler angles about the object's own axes or the world's.
    void rotate(Vec3 euler_degrees, Space space = Space::self);
    void rotate(Vec3 axis, float degrees, Space space = Space::self);
    void translate(Vec3 offset, Space space = Space::self);
    // Turns so that forward points at the target, up as near to `up` as possible.
    void look_at(Vec3 target, Vec3 up = Vec3{0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    int child_count() const { return int(children_.size()); }
    Transform* child_or_null(int index) const;
    // Raises a fault when there is no child of that number.
    Transform& child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int sibling_index() const;
    // Finds a descendant by a path of names ("Panel/Button"); includes inactive ones.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& ancestor) const;

    // Appends this transform to the new parent's children (nullptr: a root).
    // keep_world_pose keeps the world position, rotation and (as far as it can)
    // scale; otherwise the local values are kept.
    void set_parent(Transform* parent, bool keep_world_pose = true);

private:
    friend class SceneObject;
    friend class World;
    // A pose or parent change: the stamp, and the world's log of moves unless
    // the transform is in it since the log was last read.
    void moved() {
        ++stamp_;
        if (logged_ != move_epoch_) log_move();
    }
    void log_move();
    // Grows at every read of any world's log: every transform is logged again
    // at its next change (a transform of a world not read then is in its log twice).
    static inline uint32_t move_epoch_ = 1;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    uint32_t stamp_ = 0;
    uint32_t logged_ = 0;  // the epoch it was last logged in
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
