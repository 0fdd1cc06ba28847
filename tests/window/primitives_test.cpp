// The primitive meshes: each fills the mesh renderer's local box, its normals point
// out, and every triangle winds counter-clockwise on screen when seen from outside
// (so back-face culling keeps what faces the camera).
#include "app/window/primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::window::make_primitive;
using engine::PrimitiveShape;
using engine::Vec3;

const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere,
                                 PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                 PrimitiveShape::Plane};

TEST(Primitives, FillTheRendererBounds) {
    for (PrimitiveShape s : shapes) {
        auto mesh = make_primitive(s);
        ASSERT_FALSE(mesh.indices.empty());
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : mesh.vertices) {
            lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y),
                  std::fmin(lo.z, v.position.z)};
            hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y),
                  std::fmax(hi.z, v.position.z)};
        }
        engine::Bounds expected = engine::MeshRenderer::local_bounds(s);
        SCOPED_TRACE(int(s));
        EXPECT_NEAR(lo.x, expected.min().x, 1e-3f);
        EXPECT_NEAR(lo.y, expected.min().y, 1e-3f);
        EXPECT_NEAR(lo.z, expected.min().z, 1e-3f);
        EXPECT_NEAR(hi.x, expected.max().x, 1e-3f);
        EXPECT_NEAR(hi.y, expected.max().y, 1e-3f);
        EXPECT_NEAR(hi.z, expected.max().z, 1e-3f);
    }
}

// The outward direction at a surface point: away from the primitive's core (the
// centre for a box or sphere, the nearest point of the y axis segment otherwise).
Vec3 outward(PrimitiveShape s, Vec3 p) {
    switch (s) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Sphere:
            return p;
        case PrimitiveShape::Capsule:
            return p - Vec3{0, std::fmax(-0.5f, std::fmin(0.5f, p.y)), 0};
        case PrimitiveShape::Cylinder:
            return std::fabs(p.y) > 0.999f ? Vec3{0, p.y, 0} : Vec3{p.x, 0, p.z};
        case PrimitiveShape::Plane:
            return {0, 1, 0};
    }
    return p;
}

TEST(Primitives, TrianglesFaceOutAndWindCounterClockwiseFromOutside) {
    for (PrimitiveShape s : shapes) {
        auto mesh = make_primitive(s);
        int checked = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Vec3 a = mesh.vertices[mesh.indices[i]].position;
            Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
            Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
            Vec3 n = engine::cross(b - a, c - a);
            if (engine::length(n) < 1e-6f) continue;  // a sliver at a pole
            Vec3 centre = (a + b + c) / 3.0f;
            Vec3 out = outward(s, centre);
            // Seen from outside along -out in this left-handed space, a screen
            // counter-clockwise triangle has its cross product pointing inward.
            EXPECT_LT(engine::dot(n, out), 0) << int(s) << " triangle " << i / 3;
            Vec3 normal = mesh.vertices[mesh.indices[i]].normal;
            EXPECT_GE(engine::dot(normal, out), 0) << int(s) << " triangle " << i / 3;
            ++checked;
        }
        EXPECT_GT(checked, 1) << int(s);
    }
}

// Texture coordinates: 0..1 across each face, a tangent along the surface, the
// face's size; on a box's sides and round shapes v runs up, so bricks lie flat.
TEST(Primitives, TextureCoordinatesRunAcrossEachFace) {
    for (PrimitiveShape s : shapes) {
        auto mesh = make_primitive(s);
        for (const auto& v : mesh.vertices) {
            EXPECT_GE(v.uv.x, -1e-5f) << int(s);
            EXPECT_LE(v.uv.x, 1 + 1e-5f) << int(s);
            EXPECT_GE(v.uv.y, -1e-5f) << int(s);
            EXPECT_LE(v.uv.y, 1 + 1e-5f) << int(s);
            EXPECT_GT(v.span.x, 0) << int(s);
            EXPECT_GT(v.span.y, 0) << int(s);
            EXPECT_NEAR(engine::length(v.tangent), 1, 1e-4f) << int(s);
            EXPECT_NEAR(engine::dot(v.tangent, v.normal), 0, 1e-4f) << int(s);
            bool side = std::fabs(v.normal.y) < 0.5f;
            if (side && s != PrimitiveShape::Plane) {
                Vec3 along_v = engine::cross(v.normal, v.tangent);
                // Up a box's side; up the meridian of a round shape (within 30 degrees of the equator).
                EXPECT_GT(std::fabs(along_v.y), s == PrimitiveShape::Box ? 0.999f : 0.85f)
                    << int(s) << " v runs up";
            }
        }
    }
    // A box face's corners take the four corners of the texture; the plane's
    // span is its 10 metres.
    auto box = make_primitive(PrimitiveShape::Box);
    float corner_sum = 0;
    for (size_t i = 0; i < 4; ++i) corner_sum += box.vertices[i].uv.x + box.vertices[i].uv.y;
    EXPECT_FLOAT_EQ(corner_sum, 4);
    auto plane = make_primitive(PrimitiveShape::Plane);
    EXPECT_FLOAT_EQ(plane.vertices[0].span.x, 10);
    // Along a box's side face u grows with the tangent.
    const auto& a = box.vertices[0];
    const auto& b = box.vertices[1];
    EXPECT_GT(engine::dot(b.position - a.position, a.tangent) * (b.uv.x - a.uv.x), 0);
}

}  // namespace
