#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_TYPE(CharacterController, "CharacterController") {
    t.base<Collider>();
    t.field("radius", &CharacterController::radius);
    t.field("height", &CharacterController::height);
    t.field("skin_width", &CharacterController::skin_width);
    t.field("step_offset", &CharacterController::step_offset);
    t.field("slope_limit", &CharacterController::slope_limit);
}

namespace {
float non_negative(float v) {
    return v > 0.0f ? v : 0.0f;
}
constexpr Vec3 up{0, 1, 0};
// Surfaces facing down at least this much are ceilings.
constexpr float ceiling_y = -0.7071f;
}  // namespace

void CharacterController::resolve(WorldShape& s, Vec3 sc) const {
    if (radius < 0.0f)
        warn_size("negative radius treated as 0");
    else if (height < 0.0f)
        warn_size("negative height treated as 0");
    else if (skin_width < 0.0f)
        warn_size("negative skin width treated as 0");
    else if (step_offset < 0.0f)
        warn_size("negative step offset treated as 0");
    else
        clear_size_warning();
    s.radius = non_negative(radius) * std::max(sc.x, sc.z);
    s.axis = up;
    s.half_segment = std::max(0.0f, non_negative(height) * sc.y * 0.5f - s.radius);
}

// The state of one move: the capsule's shape and the solids near its path.
struct CharacterController::Mover {
    Physics& physics;
    const std::vector<int32_t>& nearby;
    float half_segment;
    float radius;    // the capsule's own radius
    float contact;   // radius plus skin: the distance kept from surfaces
    float touch;     // surfaces this much farther still count as touched
    float ground_y;  // normals at least this upright are ground
    float step;      // box edges at most this high above the capsule's bottom are climbed

    uint8_t classify(Vec3 n) const {
        if (n.y >= ground_y) return collided_below;
        if (n.y <= ceiling_y) return collided_above;
        return collided_sides;
    }

    // Pushes the capsule whose core centre is `pos` out of the solids it
    // reaches into and returns what it touched. What it stands on (ground, or a
    // box edge low enough to step onto under its rounded bottom) pushes it
    // straight up, so it neither slides down walkable slopes nor is stopped
    // by low steps; everything else pushes it out along the contact normal.
    uint8_t depenetrate(Vec3& pos) const {
        uint8_t flags = collided_none;
        for (int pass = 0; pass < 4; ++pass) {
            bool pushed = false;
            for (int32_t i : nearby) {
                Vec3 a = pos - up * half_segment, b = pos + up * half_segment;
                geometry::Contact c;
                if (!geometry::capsule_contact(a, b, contact, physics.shape_of(i), touch, c))
                    continue;
                bool shallow = c.gap > -contact;
                bool under = c.normal.y > 0.01f && c.surface.y <= a.y;
                bool stands =
                    c.normal.y >= ground_y || (c.edge && c.surface.y - (a.y - radius) <= step);
                if (shallow && under && stands) {
                    flags |= collided_below;
                    float dx = a.x - c.surface.x, dz = a.z - c.surface.z;
                    float across2 = dx * dx + dz * dz;
                    if (across2 < contact * contact) {
                        float lift = c.surface.y + std::sqrt(contact * contact - across2) - a.y;
                        if (lift > 1e-6f) {
                            pos.y += lift;
                            pushed = true;
                        }
                    }
                    continue;
                }
                flags |= classify(c.normal);
                if (c.gap < -1e-6f) {
                    pos += c.normal * -c.gap;
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
        return flags;
    }
};

uint8_t CharacterController::move(Vec3 offset) {
    flags_ = collided_none;
    last_motion_ = {};
    if (!registered() || !std::isfinite(offset.x) || !std::isfinite(offset.y) ||
        !std::isfinite(offset.z))
        return flags_;
    Physics& physics = world().service<Physics>();
    const WorldShape base = world_shape();
    const float skin = non_negative(skin_width);
    const Vec3 start = base.centre;

    Mover m{physics,
            nearby_,
            base.half_segment,
            base.radius,
            base.radius + skin,
            std::max(0.002f, skin * 0.25f),
            std::cos(clamp(slope_limit, 0.0f, 89.0f) * deg2rad),
            non_negative(step_offset)};

    Aabb here = base.bounds();
    Aabb there{here.min + offset, here.max + offset};
    Aabb sweep = Aabb::merge(here, there).expanded(skin + m.touch + 0.01f);
    physics.query_solid(sweep, *this, nearby_);

    // Substeps of at most half the radius: a thin wall cannot be skipped.
    float distance = length(offset);
    float step_length = std::max(base.radius, 0.05f) * 0.5f;
    float wanted = std::ceil(distance / step_length);  // NaN or huge stay in float here
    int steps = wanted >= 256.0f ? 256 : (wanted > 1.0f ? int(wanted) : 1);
    Vec3 step = offset / float(steps);

    uint8_t flags = collided_none;
    Vec3 pos = start;
    for (int k = 0; k < steps; ++k) {
        pos += step;
        flags |= m.depenetrate(pos);
    }

    Vec3 moved = pos - start;
    if (length_squared(moved) > 0.0f) {
        transform().set_position(transform().position() + moved);
        physics.update(*this);
    }
    last_motion_ = moved;
    flags_ = flags;
    return flags;
}

}  // namespace engine
