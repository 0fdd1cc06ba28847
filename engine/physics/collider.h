#pragma once
// Colliders: the shapes the physics service knows. A collider sits on a scene
// object and follows that object's world pose (position, rotation and lossy
// scale); `centre` is an offset in the object's local space. A trigger collider
// is a volume: it blocks nothing and reports overlaps (trigger enters).
//
// A collider takes part in physics while it is enabled and its object is
// active in the hierarchy; it joins the world's Physics service in on_enabled
// and leaves it in on_disabled.
#include <cstdint>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Physics;

// An axis-aligned box in world space.
struct Aabb {
    Vec3 min{};
    Vec3 max{};

    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
               max.y >= o.max.y && max.z >= o.max.z;
    }
    bool intersects(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    Aabb expanded(float margin) const {
        Vec3 m{margin, margin, margin};
        return {min - m, max + m};
    }
    static Aabb merge(const Aabb& a, const Aabb& b) {
        return {engine::min(a.min, b.min), engine::max(a.max, b.max)};
    }
    // Half the surface area (the broad phase's cost measure).
    float half_area() const {
        Vec3 d = max - min;
        return d.x * d.y + d.y * d.z + d.z * d.x;
    }
};

enum class ColliderShape : uint8_t { box, sphere, capsule };

// A collider's shape resolved to world space.
struct WorldShape {
    ColliderShape kind = ColliderShape::box;
    Vec3 centre{};
    Quat rotation{};         // box: its orientation
    Vec3 half_extents{};     // box: half its size along its own axes
    Vec3 axis{0, 1, 0};      // capsule: unit direction of its core segment
    float half_segment = 0;  // capsule: half the length of the core segment (height/2 - radius)
    float radius = 0;        // sphere and capsule

    Aabb bounds() const;
    bool operator==(const WorldShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    // Offset of the shape's centre from the object's origin, in its local space.
    Vec3 centre{};
    // A trigger volume: blocks nothing, reports overlaps as trigger enters.
    bool is_trigger = false;

    virtual ColliderShape shape() const = 0;
    // The shape in world space, from the object's transform now. A negative size
    // or radius counts as 0 (logged once as a warning naming the object).
    WorldShape world_shape() const;
    // World-space bounds, from the object's transform now.
    Aabb bounds() const { return world_shape().bounds(); }
    // The world-space centre of the shape.
    Vec3 world_centre() const;

    // The point of the shape nearest to p (p itself when inside).
    Vec3 closest_point(Vec3 p) const;

    // The fields its shape is made from besides the pose and `centre` (sizes,
    // radii, the capsule's direction), for the physics service to tell when a
    // shape it has resolved is still current.
    struct SizeKey {
        float a = 0, b = 0, c = 0;
        int32_t d = 0;
        bool operator==(const SizeKey&) const = default;
    };
    virtual SizeKey size_key() const = 0;

    // True while the collider is registered with the world's Physics service.
    bool registered() const { return proxy_ >= 0; }

    void on_enabled() override;
    void on_disabled() override;

protected:
    // Fills the shape-specific part of `s` (centre and rotation are set).
    // `scale` is the object's lossy scale, made non-negative.
    virtual void resolve(WorldShape& s, Vec3 scale) const = 0;
    // Writes one warning naming the object ("<Type> on \"<path>\": <what>");
    // later calls stay quiet until the size is valid again (clear_size_warning).
    void warn_size(const char* what) const;
    void clear_size_warning() const { size_warned_ = false; }

private:
    friend class Physics;
    int32_t proxy_ = -1;  // index in the Physics service's collider table
    mutable bool size_warned_ = false;
    bool pose_warned_ = false;
};

}  // namespace engine
