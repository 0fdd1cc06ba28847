#include "app/window/primitives.h"

#include <cmath>
#include <utility>

namespace app::window {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float pi = 3.14159265358979f;

// Seen along +z with x right and y up, a triangle is counter-clockwise on
// screen when cross(b - a, c - a) points away from the viewer. So a triangle
// faces out when that cross product points against its outward normal; the
// builders below emit triangles in either order and this puts them right.
void orient(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        Vec3 n = a.normal + b.normal + c.normal;
        if (engine::dot(engine::cross(b.position - a.position, c.position - a.position), n) > 0)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

void quad(MeshData& m, const Vec3 (&corners)[4], Vec3 n, Vec3 tangent, Vec2 span) {
    auto base = uint32_t(m.vertices.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) m.vertices.push_back({corners[i], n, tangent, uv[i], span});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Each face of the box: u across it and v up on the sides; u along x and v along
// z on the top and bottom.
MeshData box() {
    MeshData m;
    const float h = 0.5f;
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        Vec3 c = f.n * h;
        const Vec3 corners[4] = {c - f.u * h - f.v * h, c + f.u * h - f.v * h,
                                 c + f.u * h + f.v * h, c - f.u * h + f.v * h};
        quad(m, corners, f.n, f.u, {1, 1});
    }
    return m;
}

// A ring-and-band surface of revolution about y: `profile(t)` gives (radius,
// y, normal radius part, normal y part) for t from 0 (bottom) to 1 (top). Its
// texture's v runs from v0 to v1 over it; `span` is the whole shape's size along
// u (around) and v (bottom to top).
template <typename Profile>
void revolve(MeshData& m, int rings, int segments, Vec2 v_range, Vec2 span, Profile profile) {
    auto base = uint32_t(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / float(rings);
        auto [radius, y, nr, ny] = profile(t);
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * pi * float(s) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            Vec2 uv{float(s) / float(segments), v_range.x + (v_range.y - v_range.x) * t};
            m.vertices.push_back(
                {{radius * ca, y, radius * sa}, {nr * ca, ny, nr * sa}, {-sa, 0, ca}, uv, span});
        }
    }
    auto row = uint32_t(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            uint32_t i0 = base + r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
        }
    }
}

struct ProfilePoint {
    float radius, y, nr, ny;
};

MeshData sphere() {
    MeshData m;
    revolve(m, 16, 24, {0, 1}, {pi, pi * 0.5f}, [](float t) {
        float phi = pi * (t - 0.5f);  // -90..90 degrees of latitude
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, 0.5f * s, c, s};
    });
    return m;
}

MeshData capsule() {
    MeshData m;
    // Bottom hemisphere centred at y = -0.5, side from -0.5 to 0.5, top hemisphere at
    // 0.5; v by length along the side (a quarter circle, 1, a quarter circle).
    const float cap = pi * 0.25f, total = 2 * cap + 1;
    const Vec2 span{pi, total};
    revolve(m, 8, 24, {0, cap / total}, span, [](float t) {
        float phi = pi * 0.5f * (t - 1.0f);  // -90..0
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, -0.5f + 0.5f * s, c, s};
    });
    revolve(m, 1, 24, {cap / total, (cap + 1) / total}, span,
            [](float t) { return ProfilePoint{0.5f, -0.5f + t, 1, 0}; });
    revolve(m, 8, 24, {(cap + 1) / total, 1}, span, [](float t) {
        float phi = pi * 0.5f * t;  // 0..90
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, 0.5f + 0.5f * s, c, s};
    });
    return m;
}

// A flat end cap, its texture laid on it from above (u along x, v along z).
void disc(MeshData& m, float y, float ny, int segments) {
    auto centre = uint32_t(m.vertices.size());
    const Vec3 tangent{1, 0, 0};
    const Vec2 span{1, 1};
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, tangent, {0.5f, 0.5f}, span});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * pi * float(s) / float(segments);
        float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
        m.vertices.push_back({{x, y, z}, {0, ny, 0}, tangent, {x + 0.5f, z + 0.5f}, span});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

MeshData cylinder() {
    MeshData m;
    revolve(m, 1, 24, {0, 1}, {pi, 2},
            [](float t) { return ProfilePoint{0.5f, -1.0f + 2.0f * t, 1, 0}; });
    disc(m, -1.0f, -1.0f, 24);
    disc(m, 1.0f, 1.0f, 24);
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 corners[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    quad(m, corners, {0, 1, 0}, {1, 0, 0}, {10, 10});
    return m;
}

}  // namespace

MeshData make_primitive(engine::PrimitiveShape shape) {
    MeshData m;
    switch (shape) {
        case engine::PrimitiveShape::Box:
            m = box();
            break;
        case engine::PrimitiveShape::Sphere:
            m = sphere();
            break;
        case engine::PrimitiveShape::Capsule:
            m = capsule();
            break;
        case engine::PrimitiveShape::Cylinder:
            m = cylinder();
            break;
        case engine::PrimitiveShape::Plane:
            m = plane();
            break;
    }
    orient(m);
    return m;
}

}  // namespace app::window
