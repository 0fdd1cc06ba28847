/*
 * Turns colliders into the input of a navigation build: one vertex and index list, plus the shapes
 * themselves. add_colliders walks the object tree and hands each accepted shape to add_shape,
 * which keeps it and passes it to the box or capsule code; a sphere is a capsule without length.
 * Triangles all go through add_triangle, which drops those without area and settles the winding,
 * so the shape code need not care about corner order. vertical_extent uses no triangles and works
 * out from a shape where a vertical line runs through it.
 */
#include "platform/fpskit/nav/nav_geometry.h"

#include <cmath>
#include <cstring>

#include "engine/core/hash.h"
#include "engine/core/math/quat.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/core/combat.h"

namespace fpskit {

using engine::Vec3;

namespace {

// With these counts a capsule has 50 vertices and 96 triangles, and a sphere 80 triangles, as its
// equator band is left out. Changing either count changes the geometry hash and with it the cache
// keys.
constexpr int ring_segments = 8;  // around a sphere or capsule
constexpr int cap_rings = 3;      // from the pole to the equator of a cap
constexpr float pi = 3.14159265358979f;

Vec3 any_perpendicular(Vec3 axis) {
    // Up serves unless the axis is nearly vertical; the cross product would then be close to zero
    // and give no dependable direction.
    Vec3 other = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    return engine::normalized(engine::cross(axis, other));
}

}  // namespace

int NavGeometry::add_vertex(Vec3 p) {
    vertices.push_back(p.x);
    vertices.push_back(p.y);
    vertices.push_back(p.z);
    return vertex_count() - 1;
}

void NavGeometry::add_triangle(int a, int b, int c, Vec3 inside) {
    auto at = [&](int i) { return Vec3{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; };
    Vec3 pa = at(a), pb = at(b), pc = at(c);
    Vec3 normal = engine::cross(pb - pa, pc - pa);
    if (engine::length_squared(normal) <= 0) return;  // degenerate
    Vec3 out = (pa + pb + pc) / 3.0f - inside;
    float side = engine::dot(normal, out);
    // With a at the origin, b at x = 1 and c at z = 1, the normal is (0, -1, 0). For an inside
    // point at y = -1 side is -1, so b and c are swapped and the normal points up, away from it.
    if (side < 0 || (side == 0 && normal.y < 0)) std::swap(b, c);  // a flat box: face up
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

void NavGeometry::add_colliders(const engine::SceneObject& o) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.active_self() || o.get_component<Damageable>()) return;
    for (const auto& c : o.components()) {
        auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (collider && collider->enabled() && !collider->is_trigger && !collider->destroy_pending() &&
            !dynamic_cast<const engine::CharacterController*>(collider))
            add_shape(collider->world_shape());
    }
    for (const engine::Transform* child : o.transform().children()) add_colliders(child->object());
}

void NavGeometry::add_shape(const engine::WorldShape& shape) {
    // Kept even when the code below adds no triangles, so solids cannot be matched to triangles by
    // index.
    solids.push_back(shape);
    switch (shape.kind) {
        case engine::ColliderShape::box: add_box(shape); break;
        case engine::ColliderShape::sphere: add_sphere(shape.centre, shape.radius); break;
        case engine::ColliderShape::capsule: add_capsule(shape); break;
    }
}

void NavGeometry::add_box(const engine::WorldShape& s) {
    Vec3 h = s.half_extents;
    // Only a box without any extent is dropped. With just h.y at 0 the side faces collapse and
    // add_triangle discards them, which leaves two coinciding faces.
    if (h.x <= 0 && h.y <= 0 && h.z <= 0) return;
    int first = vertex_count();
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        add_vertex(s.centre + s.rotation * local);
    }
    // The six faces as corner quads (bit 0: x, bit 1: y, bit 2: z).
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        add_triangle(first + f[0], first + f[1], first + f[2], s.centre);
        add_triangle(first + f[0], first + f[2], first + f[3], s.centre);
    }
}

void NavGeometry::add_sphere(Vec3 centre, float radius) {
    engine::WorldShape s;
    s.kind = engine::ColliderShape::capsule;
    s.centre = centre;
    s.radius = radius;
    s.half_segment = 0;
    add_capsule(s);
}

// Two hemispherical caps of `cap_rings` rings joined by the core segment's
// cylinder (none for a sphere).
void NavGeometry::add_capsule(const engine::WorldShape& s) {
    if (s.radius <= 0) return;
    Vec3 axis = engine::length_squared(s.axis) > 0 ? engine::normalized(s.axis) : Vec3::up();
    Vec3 u = any_perpendicular(axis);
    Vec3 v = engine::cross(axis, u);
    Vec3 top = s.centre + axis * s.half_segment;
    Vec3 bottom = s.centre - axis * s.half_segment;
    // Rings from the top pole down to the bottom pole: cap_rings rings on the
    // upper cap (equator included), the same mirrored on the lower one.
    int top_pole = add_vertex(top + axis * s.radius);
    std::vector<int> ring_start;
    ring_start.reserve(2 * cap_rings);
    for (int half = 0; half < 2; ++half) {
        for (int r = 1; r <= cap_rings; ++r) {
            // polar comes to 30, 60 and 90 degrees for rings 1 to 3. With radius 1, ring 1 lies
            // 0.87 from its cap's centre along the axis and 0.5 out from it; ring 3 is the
            // equator.
            int ring = half == 0 ? r : cap_rings + 1 - r;  // 1..n then n..1
            float polar = (pi / 2) * float(ring) / float(cap_rings);
            Vec3 base = half == 0 ? top : bottom;
            float lift = std::cos(polar) * s.radius * (half == 0 ? 1.0f : -1.0f);
            float spread = std::sin(polar) * s.radius;
            // A ring is ring_segments vertices in a row, which the k and next(k) offsets below
            // rely on.
            ring_start.push_back(vertex_count());
            for (int k = 0; k < ring_segments; ++k) {
                float a = 2 * pi * float(k) / float(ring_segments);
                add_vertex(base + axis * lift + (u * std::cos(a) + v * std::sin(a)) * spread);
            }
        }
    }
    int bottom_pole = add_vertex(bottom - axis * s.radius);
    auto inside_of = [&](int i) {
        Vec3 p{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
        float t = engine::dot(p - s.centre, axis);
        // Clamping gives the nearest point of the core segment: with half_segment 2 and radius 1
        // the top pole has t = 3, which becomes 2, the upper cap's centre. For a sphere it is the
        // centre.
        t = std::fmax(-s.half_segment, std::fmin(s.half_segment, t));
        return s.centre + axis * t;
    };
    auto next = [](int k) { return (k + 1) % ring_segments; };
    for (int k = 0; k < ring_segments; ++k) {
        int a = ring_start.front() + k, b = ring_start.front() + next(k);
        add_triangle(top_pole, a, b, inside_of(top_pole));
        int c = ring_start.back() + k, d = ring_start.back() + next(k);
        add_triangle(bottom_pole, c, d, inside_of(bottom_pole));
    }
    for (size_t r = 0; r + 1 < ring_start.size(); ++r) {
        for (int k = 0; k < ring_segments; ++k) {
            int a = ring_start[r] + k, b = ring_start[r] + next(k);
            int c = ring_start[r + 1] + k, d = ring_start[r + 1] + next(k);
            if (s.half_segment <= 0 && r + 1 == size_t(cap_rings)) continue;  // a sphere's equator twice
            add_triangle(a, b, d, inside_of(a));
            add_triangle(a, d, c, inside_of(a));
        }
    }
}

namespace {

bool sphere_extent(Vec3 c, float r, float x, float z, float& y0, float& y1) {
    float dx = x - c.x, dz = z - c.z;
    float d2 = r * r - dx * dx - dz * dz;
    if (d2 < 0) return false;
    float h = std::sqrt(d2);
    y0 = c.y - h;
    y1 = c.y + h;
    return true;
}

bool box_extent(const engine::WorldShape& s, float x, float z, float& y0, float& y1) {
    engine::Quat back = engine::conjugate(s.rotation);
    // The line starts at world height 0 and runs along unit up, so the distances found below are
    // world heights as they stand. Above the centre of an upright box at y = 10 with half height
    // 2, o.y is -10, which gives a = 8 and b = 12.
    Vec3 o = back * (Vec3{x, 0, z} - s.centre);
    Vec3 d = back * Vec3::up();
    float lo = -1e30f, hi = 1e30f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float hs[3] = {s.half_extents.x, s.half_extents.y, s.half_extents.z};
    for (int i = 0; i < 3; ++i) {
        // The line runs parallel to this pair of faces, so dividing would be meaningless; it only
        // has to lie between them.
        if (std::fabs(ds[i]) < 1e-6f) {
            if (std::fabs(os[i]) > hs[i]) return false;
            continue;
        }
        float a = (-hs[i] - os[i]) / ds[i], b = (hs[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        lo = std::fmax(lo, a);
        hi = std::fmin(hi, b);
        if (lo > hi) return false;
    }
    y0 = lo;
    y1 = hi;
    return true;
}

}  // namespace

bool vertical_extent(const engine::WorldShape& s, float x, float z, float& y0, float& y1) {
    switch (s.kind) {
        case engine::ColliderShape::box: return box_extent(s, x, z, y0, y1);
        case engine::ColliderShape::sphere: return sphere_extent(s.centre, s.radius, x, z, y0, y1);
        case engine::ColliderShape::capsule: break;
    }
    if (s.radius <= 0) return false;
    // Keeps the spheres less than a quarter radius apart: radius 1 and half_segment 1 give 9
    // steps, so ten spheres 0.22 apart. A capsule without length still gets one step.
    int steps = 1 + int(std::ceil(2 * s.half_segment / (0.25f * s.radius)));
    bool hit = false;
    for (int i = 0; i <= steps; ++i) {
        float t = steps == 0 ? 0 : -s.half_segment + 2 * s.half_segment * float(i) / float(steps);
        float a, b;
        if (!sphere_extent(s.centre + s.axis * t, s.radius, x, z, a, b)) continue;
        // The first sphere hit sets the range and later ones only widen it; on a complete miss y0
        // and y1 stay untouched.
        y0 = hit ? std::fmin(y0, a) : a;
        y1 = hit ? std::fmax(y1, b) : b;
        hit = true;
    }
    return hit;
}

// Hashes raw bytes in the order they were added, so the same colliders gathered in another order
// normally give another hash. The solids are left to nav_disk_key.
uint64_t NavGeometry::hash() const {
    engine::Fnv1a h;
    h.mix(vertices.data(), vertices.size() * sizeof(float));
    h.mix(triangles.data(), triangles.size() * sizeof(int));
    return h.h;
}

}  // namespace fpskit
