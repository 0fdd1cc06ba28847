#include "app/window/primitives.h"

#include <cmath>
#include <utility>

namespace app::window {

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

void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = uint32_t(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            // The face at coordinate `s * h` on `axis`, spanned by the other two axes.
            auto at = [&](float u, float v) {
                float c[3];
                c[axis] = s * h;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = v;
                return Vec3{c[0], c[1], c[2]};
            };
            float n[3] = {0, 0, 0};
            n[axis] = s;
            quad(m, at(-h, -h), at(h, -h), at(h, h), at(-h, h), {n[0], n[1], n[2]});
        }
    }
    return m;
}

// A ring-and-band surface of revolution about y: `profile(t)` gives (radius,
// y, normal radius part, normal y part) for t from 0 (bottom) to 1 (top).
template <typename Profile>
void revolve(MeshData& m, int rings, int segments, Profile profile) {
    auto base = uint32_t(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / float(rings);
        auto [radius, y, nr, ny] = profile(t);
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * pi * float(s) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.push_back({{radius * ca, y, radius * sa}, {nr * ca, ny, nr * sa}});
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
    revolve(m, 16, 24, [](float t) {
        float phi = pi * (t - 0.5f);  // -90..90 degrees of latitude
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, 0.5f * s, c, s};
    });
    return m;
}

MeshData capsule() {
    MeshData m;
    // Bottom hemisphere centred at y = -0.5, side from -0.5 to 0.5, top hemisphere at 0.5.
    revolve(m, 8, 24, [](float t) {
        float phi = pi * 0.5f * (t - 1.0f);  // -90..0
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, -0.5f + 0.5f * s, c, s};
    });
    revolve(m, 1, 24, [](float t) { return ProfilePoint{0.5f, -0.5f + t, 1, 0}; });
    revolve(m, 8, 24, [](float t) {
        float phi = pi * 0.5f * t;  // 0..90
        float c = std::cos(phi), s = std::sin(phi);
        return ProfilePoint{0.5f * c, 0.5f + 0.5f * s, c, s};
    });
    return m;
}

void disc(MeshData& m, float y, float ny, int segments) {
    auto centre = uint32_t(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * pi * float(s) / float(segments);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

MeshData cylinder() {
    MeshData m;
    revolve(m, 1, 24, [](float t) { return ProfilePoint{0.5f, -1.0f + 2.0f * t, 1, 0}; });
    disc(m, -1.0f, -1.0f, 24);
    disc(m, 1.0f, 1.0f, 24);
    return m;
}

MeshData plane() {
    MeshData m;
    quad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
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
