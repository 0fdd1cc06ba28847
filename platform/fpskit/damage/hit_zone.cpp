/*
 * Sorts body parts into hit zones by name and draws their colliders as coloured wire shapes.
 * draw_hit_zones walks the transform tree through draw_below, which picks a colour with zone_of
 * and passes each collider's world shape to draw_shape. The colour is state on the draw object, so
 * it has to be set before the shape is drawn.
 */
#include "platform/fpskit/damage/hit_zone.h"

#include "engine/physics/collider.h"
#include "engine/render/gizmo.h"
#include "engine/scene/transform.h"

namespace fpskit {
namespace {

using engine::Vec3;

void draw_shape(const engine::WorldShape& s, engine::GizmoDraw& draw) {
    switch (s.kind) {
        case engine::ColliderShape::sphere: draw.wire_sphere(s.centre, s.radius); break;
        case engine::ColliderShape::capsule: {
            // half_segment runs from the centre to each end sphere's centre, so the capsule's full
            // length is twice half_segment plus radius.
            Vec3 a = s.centre + s.axis * s.half_segment, b = s.centre - s.axis * s.half_segment;
            draw.wire_sphere(a, s.radius);
            draw.wire_sphere(b, s.radius);
            draw.line(a, b);
            break;
        }
        case engine::ColliderShape::box: {
            // The box turned with its part: its twelve edges.
            const Vec3 h = s.half_extents;
            // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z).
            auto corner = [&](int i) {
                Vec3 local{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
                return s.centre + s.rotation * local;
            };
            // An edge joins two corners that differ in one bit. Drawing it only from the end where
            // that bit is clear gives 12 lines instead of 24.
            for (int i = 0; i < 8; ++i)
                for (int bit = 1; bit < 8; bit <<= 1)
                    if (!(i & bit)) draw.line(corner(i), corner(i | bit));
            break;
        }
    }
}

void draw_below(const engine::Transform& t, engine::GizmoDraw& draw) {
    const engine::SceneObject& o = t.object();
    // Returning here also leaves out the whole subtree.
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
        auto* col = dynamic_cast<const engine::Collider*>(c.get());
        if (!col || !col->enabled() || col->is_trigger) continue;
        switch (zone_of(o)) {
            case HitZone::Head: draw.color = {1.0f, 0.15f, 0.15f, 1}; break;
            case HitZone::Torso: draw.color = {1.0f, 0.9f, 0.1f, 1}; break;
            case HitZone::Limb: draw.color = {0.1f, 0.9f, 1.0f, 1}; break;
        }
        draw_shape(col->world_shape(), draw);
    }
    for (const engine::Transform* child : t.children()) draw_below(*child, draw);
}

}  // namespace

// The match is exact and looks at this name alone: "head", or a "Helmet" below "Head", counts as
// torso.
HitZone zone_of(std::string_view part) {
    if (part == "Head") return HitZone::Head;
    if (part == "ArmL" || part == "ArmR" || part == "LegL" || part == "LegR") return HitZone::Limb;
    return HitZone::Torso;
}

const char* zone_name(HitZone z) {
    switch (z) {
        case HitZone::Head: return "head";
        case HitZone::Limb: return "limb";
        case HitZone::Torso: break;
    }
    return "torso";
}

void draw_hit_zones(const engine::Transform& root, engine::GizmoDraw& draw) {
    draw_below(root, draw);
}

}  // namespace fpskit
