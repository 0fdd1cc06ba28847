/*
 * Turns a collider's local settings and its place in the hierarchy into a world-space shape, and
 * enters the collider in the physics service while it is enabled. world_shape() gathers position,
 * rotation and scale up the parents, then hands over to the shape's own resolve(), which fills in
 * the sizes and replaces bad ones with usable values. Nothing is cached here: each call walks the
 * hierarchy again.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

// The shapes below name Collider as their base instead of listing these two fields again.
ENGINE_TYPE(Collider, "Collider") {
    t.field("centre", &Collider::centre);
    t.field("is_trigger", &Collider::is_trigger);
}

Aabb WorldShape::bounds() const {
    Vec3 e{};
    switch (kind) {
        case ColliderShape::box: {
            // Each rotated half edge adds its absolute reach along every world axis. A cube with
            // half extents of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x
            // and z, and still 1 along y.
            Vec3 ax = rotation * Vec3{half_extents.x, 0, 0};
            Vec3 ay = rotation * Vec3{0, half_extents.y, 0};
            Vec3 az = rotation * Vec3{0, 0, half_extents.z};
            e = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                 std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                 std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
            break;
        }
        case ColliderShape::sphere:
            e = {radius, radius, radius};
            break;
        case ColliderShape::capsule:
            // The core segment's reach plus the radius on every axis: an upright capsule with
            // half_segment 0.5 and radius 0.5 gives (0.5, 1, 0.5).
            e = Vec3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)} * half_segment +
                Vec3{radius, radius, radius};
            break;
    }
    return {centre - e, centre + e};
}

Collider::~Collider() = default;

WorldShape Collider::world_shape() const {
    // One walk up the hierarchy: the centre point through every local pose,
    // the rotations and the scales multiplied (the lossy scale).
    const Transform* t = &transform();
    Quat rotation = t->local_rotation();
    Vec3 lossy = t->local_scale();
    // Scale, then rotate, then translate. Unrotated, centre (1, 0, 0) with scale 2 at (5, 0, 0)
    // lands at (7, 0, 0); a parent at the origin with scale 3 takes it to (21, 0, 0).
    Vec3 p = t->local_position() + rotation * scale(lossy, centre);
    for (t = t->parent(); t; t = t->parent()) {
        Vec3 s = t->local_scale();
        Quat r = t->local_rotation();
        p = t->local_position() + r * scale(s, p);
        // The parent's rotation goes on the left, as it applies after the child's. Normalizing at
        // each level keeps rounding errors from building up in a deep hierarchy.
        rotation = normalized(r * rotation);
        lossy = scale(s, lossy);
    }
    WorldShape shape;
    shape.kind = this->shape();
    shape.centre = p;
    shape.rotation = rotation;
    // Must follow the rotation, which the capsule's resolve() reads. Mirroring scales lose their
    // sign here so sizes stay positive, while the centre above keeps the mirroring.
    resolve(shape, {std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z)});
    return shape;
}

Vec3 Collider::world_centre() const {
    return world_shape().centre;
}

Vec3 Collider::closest_point(Vec3 p) const {
    return geometry::closest_point(world_shape(), p);
}

void Collider::on_enabled() {
    world().service<Physics>().add(*this);
}

void Collider::on_disabled() {
    if (registered()) world().service<Physics>().remove(*this);
}

// resolve() runs on every world_shape() call, so without the flag one bad size would fill the log.
void Collider::warn_size(const char* what) const {
    if (size_warned_) return;
    size_warned_ = true;
    Log::warning(type().name() + " on \"" + object().path() + "\": " + what);
}

// --- the shapes -------------------------------------------------------------

namespace {
// NaN fails the comparison and also becomes 0.
float non_negative(float v) {
    return v > 0.0f ? v : 0.0f;
}
}  // namespace

ENGINE_TYPE(BoxCollider, "BoxCollider") {
    t.base<Collider>();
    t.field("size", &BoxCollider::size);
}

void BoxCollider::resolve(WorldShape& s, Vec3 scale_abs) const {
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
        warn_size("negative size treated as 0");
    else
        clear_size_warning();
    Vec3 v{non_negative(size.x), non_negative(size.y), non_negative(size.z)};
    // Each axis scales on its own: size (2, 4, 6) under scale (1, 0.5, 2) gives half extents (1,
    // 1, 6).
    s.half_extents = scale(v, scale_abs) * 0.5f;
}

ENGINE_TYPE(SphereCollider, "SphereCollider") {
    t.base<Collider>();
    t.field("radius", &SphereCollider::radius);
}

void SphereCollider::resolve(WorldShape& s, Vec3 scale_abs) const {
    if (radius < 0.0f)
        warn_size("negative radius treated as 0");
    else
        clear_size_warning();
    // The largest scale wins, so the shape stays round: radius 0.5 under scale (1, 3, 2) becomes
    // 1.5.
    s.radius = non_negative(radius) * std::max({scale_abs.x, scale_abs.y, scale_abs.z});
    s.axis = Vec3{0, 1, 0};  // a sphere is a capsule with no core length
    s.half_segment = 0.0f;
}

ENGINE_TYPE(CapsuleCollider, "CapsuleCollider") {
    t.base<Collider>();
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::resolve(WorldShape& s, Vec3 scale_abs) const {
    // Only the first problem found is reported, though all of them are corrected below.
    if (radius < 0.0f)
        warn_size("negative radius treated as 0");
    else if (height < 0.0f)
        warn_size("negative height treated as 0");
    else if (direction < 0 || direction > 2)
        warn_size("direction is not 0, 1 or 2; using 1 (y)");
    else
        clear_size_warning();
    int d = direction >= 0 && direction <= 2 ? direction : 1;
    float along = d == 0 ? scale_abs.x : (d == 1 ? scale_abs.y : scale_abs.z);
    float across =
        d == 0 ? std::max(scale_abs.y, scale_abs.z)
               : (d == 1 ? std::max(scale_abs.x, scale_abs.z) : std::max(scale_abs.x, scale_abs.y));
    Vec3 local_axis{d == 0 ? 1.0f : 0.0f, d == 1 ? 1.0f : 0.0f, d == 2 ? 1.0f : 0.0f};
    s.radius = non_negative(radius) * across;
    s.axis = s.rotation * local_axis;
    // Radius 0.5 and height 2 along y under scale (1, 3, 2) give radius 1 and half_segment 2 * 3 *
    // 0.5 - 1 = 2. The clamp turns a capsule too short for its caps into a sphere.
    s.half_segment = std::max(0.0f, non_negative(height) * along * 0.5f - s.radius);
}

}  // namespace engine
