/*
 * Checks what renderers report about themselves: world bounds, material and colour state,
 * membership in the world's renderer list, the error for a bad shape name, the gizmo pass and the
 * frustum box test. Most tests build a small scene, either object by object or from JSON through
 * load_text, then fetch components by object name and compare what they return. The gizmo test
 * brings its own behaviour type, which must be registered before the scene naming it is loaded.
 * The frustum test stands apart: it needs no world and works on matrices and boxes alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/registry.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/frustum.h"
#include "engine/render/gizmo.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/types/data_error.h"
#include "support/fixture.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Vec3;

// Adds nothing to WorldTest beyond the suite name. GoogleTest builds a new fixture object for each
// test, so tests can reuse object names such as "A".
class RendererTest : public engine::testing::WorldTest {};

// One row of the bounds table. Euler angles are in degrees, and min and max are the expected
// world-space corners. `what` serves both as the object's name and as the label on a failure.
struct BoundsCase {
    const char* what;
    PrimitiveShape shape;
    Vec3 position, euler, scale;
    Vec3 min, max;
};

TEST_F(RendererTest, WorldBoundsHoldTheTransformedPrimitive) {
    // Expected corners are the position plus or minus half the scaled size. For the moved box, x
    // is 10 ± 0.5 * 2, giving 9 to 11, and z is -3 ± 0.5 * 6, giving -6 to 0. A scale of -2 must
    // still give min below max, here -1 to 1. The cylinder is 2 high and 1 wide, so turning it 90
    // degrees about z swaps its x and y extents.
    const BoundsCase cases[] = {
        {"unit box",
         PrimitiveShape::Box,
         {},
         {},
         {1, 1, 1},
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"moved and scaled box",
         PrimitiveShape::Box,
         {10, 2, -3},
         {},
         {2, 4, 6},
         {9, 0, -6},
         {11, 4, 0}},
        {"negative scale",
         PrimitiveShape::Box,
         {},
         {},
         {-2, 1, 1},
         {-1, -0.5f, -0.5f},
         {1, 0.5f, 0.5f}},
        {"capsule stands 2 high",
         PrimitiveShape::Capsule,
         {0, 1, 0},
         {},
         {1, 1, 1},
         {-0.5f, 0, -0.5f},
         {0.5f, 2, 0.5f}},
        {"cylinder on its side",
         PrimitiveShape::Cylinder,
         {},
         {0, 0, 90},
         {1, 1, 1},
         {-1, -0.5f, -0.5f},
         {1, 0.5f, 0.5f}},
        {"plane is flat",
         PrimitiveShape::Plane,
         {0, -1, 0},
         {},
         {1, 1, 1},
         {-5, -1, -5},
         {5, -1, 5}},
        // A box turned 45 degrees about y: its corners reach sqrt(0.5) along x and z.
        {"turned box",
         PrimitiveShape::Box,
         {},
         {0, 45, 0},
         {1, 1, 1},
         {-0.70711f, -0.5f, -0.70711f},
         {0.70711f, 0.5f, 0.70711f}},
    };
    // The objects are created without a parent, so the local scale set here is also the world
    // scale. They pile up in one world, but each check reads only its own renderer.
    for (const auto& c : cases) {
        engine::SceneObject& o = world->create_object(c.what);
        o.transform().set_position(c.position);
        o.transform().set_euler_angles(c.euler);
        o.transform().set_local_scale(c.scale);
        auto& r = o.add_component<MeshRenderer>();
        r.shape = c.shape;
        Bounds b = r.world_bounds();
        // The tolerance has to cover the expected values rounded to five places, such as 0.70711
        // for sqrt(0.5), as well as float error from the rotations.
        EXPECT_TRUE(engine::approx(b.min(), c.min, 1e-4f)) << c.what;
        EXPECT_TRUE(engine::approx(b.max(), c.max, 1e-4f)) << c.what;
    }
}

TEST_F(RendererTest, BoundsFollowAParent) {
    engine::SceneObject& parent = world->create_object("Tank");
    parent.transform().set_position({0, 0, 20});
    parent.transform().set_local_scale({2, 2, 2});
    engine::SceneObject& child = world->create_object("Turret", &parent.transform());
    child.transform().set_local_position({0, 1, 0});
    auto& r = child.add_component<MeshRenderer>();
    Bounds b = r.world_bounds();
    // The parent's scale acts on the child's offset as well as its size: y is 0 + 2 * 1 = 2, and
    // the unit box becomes 2 on each side.
    EXPECT_TRUE(engine::approx(b.center, {0, 2, 20}, 1e-5f));
    EXPECT_TRUE(engine::approx(b.size(), {2, 2, 2}, 1e-5f));
    // Read afresh on each call.
    parent.transform().set_position({5, 0, 0});
    EXPECT_TRUE(engine::approx(r.world_bounds().center, {5, 2, 0}, 1e-5f));
}

TEST_F(RendererTest, MaterialInstanceIsMadeOnFirstAccessAndIsTheRenderersOwn) {
    load_text(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "color": [1, 0, 0, 1]}}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0, 1]}}]}]})");
    auto& a = component<MeshRenderer>("A");
    auto& b = component<MeshRenderer>("B");
    EXPECT_EQ(a.shape, PrimitiveShape::Sphere);
    // Has to be checked before the first material() call below, since that call makes the instance
    // and turns this true.
    EXPECT_FALSE(a.has_material_instance());
    EXPECT_EQ(a.drawn_material().color, Color::red());

    engine::Material& m = a.material();
    EXPECT_TRUE(a.has_material_instance());
    EXPECT_EQ(m.color, Color::red()) << "the instance starts as a copy of the shared material";
    // Writes through the reference, so the change lands in A's own instance. The checks that
    // follow depend on `m` staying the object that material() returns.
    m.color = Color::green();
    EXPECT_EQ(&a.material(), &m) << "the same instance on every access";
    EXPECT_EQ(a.drawn_material().color, Color::green());
    EXPECT_EQ(b.drawn_material().color, Color::red()) << "others keep the shared colour";
    // Once it has its own instance, the shared colour no longer reaches the renderer.
    a.color = Color::blue();
    EXPECT_EQ(a.drawn_material().color, Color::green());
    EXPECT_EQ(b.shared_material().color, Color::red());
}

TEST_F(RendererTest, SpriteAndCanvasRendererColours) {
    load_text(R"({"objects": [
        {"name": "Marker", "components": [{"type": "SpriteRenderer", "fields": {"color": [0, 1, 0, 0.5], "sprite": "Arrow"}}]},
        {"name": "Panel", "components": [{"type": "CanvasRenderer", "fields": {"color": [0.2, 0.4, 0.6, 1]}}]}]})");
    auto& sprite = component<engine::SpriteRenderer>("Marker");
    EXPECT_EQ(sprite.get_color(), (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(sprite.sprite, "Arrow");
    sprite.set_color(Color::white());
    EXPECT_EQ(sprite.color, Color::white());
    EXPECT_EQ(sprite.material().color, Color::white()) << "the sprite's tint is not its material";
    EXPECT_TRUE(engine::approx(sprite.world_bounds().size(), {1, 1, 0}));
    // Found as a renderer, as a target's renderer is looked up.
    EXPECT_EQ(object("Marker").get_component<engine::Renderer>(), &sprite);

    auto& canvas = component<engine::CanvasRenderer>("Panel");
    // Compared with a tolerance because 0.2, 0.4 and 0.6 have no exact binary float form.
    EXPECT_TRUE(engine::approx(canvas.get_color(), {0.2f, 0.4f, 0.6f, 1}));
    canvas.set_color(Color::clear());
    EXPECT_EQ(canvas.color, Color::clear());
}

TEST_F(RendererTest, EnabledRenderersAreListed) {
    load_text(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "enabled": false}]},
        {"name": "C", "active": false, "components": [{"type": "SpriteRenderer"}]}]})");
    // The list is kept by reference and all() is called again after each change, so the counts
    // follow the current state: 1 at first, since B is disabled and C's object is inactive, then 3
    // once both are switched on.
    auto& list = world->service<engine::Renderers>();
    EXPECT_EQ(list.all().size(), 1u);
    component<MeshRenderer>("B").set_enabled(true);
    object("C").set_active(true);
    EXPECT_EQ(list.all().size(), 3u);
    object("A").set_active(false);
    // Stops the test on a wrong count. With A's object inactive, B and C should be the two left,
    // which the loop confirms by finding no "A".
    ASSERT_EQ(list.all().size(), 2u);
    for (engine::Renderer* r : list.all()) EXPECT_NE(r->name(), "A");
}

TEST_F(RendererTest, AnUnknownShapeFailsTheLoad) {
    try {
        load_text(
            R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"shape": "Cone"}}]}]})");
        // Reached only if load_text returns without throwing, which would otherwise let the test
        // pass unnoticed.
        ADD_FAILURE() << "accepted an unknown shape";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Cone"), std::string::npos) << e.what();
        // The message must name the rejected value and also list the accepted shapes, in exactly
        // this order and punctuation.
        EXPECT_NE(std::string(e.what()).find("Box, Sphere, Capsule, Cylinder, Plane"),
                  std::string::npos)
            << e.what();
    }
}

// Marks its object with a wire sphere and a line up from it; faults when asked to.
class GizmoMarker : public engine::Behaviour {
public:
    bool fail = false;
    void on_gizmo_draw(engine::GizmoDraw& draw) override {
        // Comes before any drawing, so a marker told to fail leaves no records behind.
        if (fail) engine::fault("no marker target");
        // Set ahead of the shapes, since each record keeps the colour that was current when it was
        // added.
        draw.color = Color::yellow();
        draw.wire_sphere(transform().position(), -2);
        draw.line(transform().position(), transform().position() + Vec3{0, 1, 0});
    }
};
// The string is the type name that scene JSON uses. The body is empty, and the test sets `fail`
// directly on the component.
ENGINE_TYPE(GizmoMarker, "RendererTestGizmoMarker") {}

TEST_F(RendererTest, GizmoPassCallsEnabledBehavioursInHierarchyOrder) {
    engine::add_type<GizmoMarker>();
    load_text(R"({"objects": [
        {"name": "A", "position": [1, 0, 0], "components": [{"type": "RendererTestGizmoMarker"}],
         "children": [{"name": "Child", "position": [0, 0, 5],
                       "components": [{"type": "RendererTestGizmoMarker"}]}]},
        {"name": "Off", "components": [{"type": "RendererTestGizmoMarker", "enabled": false}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RendererTestGizmoMarker"}]},
        {"name": "Broken", "components": [{"type": "RendererTestGizmoMarker"}]}]})");
    // Set after loading, because the component doesn't exist until then.
    component<GizmoMarker>("Broken").fail = true;
    step();  // a normal frame draws no gizmos
    engine::GizmoDraw draw;
    EXPECT_TRUE(draw.records().empty());
    engine::Gizmos::draw_all(*world, draw);
    EXPECT_TRUE(logged("no marker target"));
    // Two records each from A and Child. Off is disabled, Hidden is inactive and Broken faults
    // before drawing, so they add none. The indexing below needs this count to hold, hence the
    // assert.
    ASSERT_EQ(draw.records().size(), 4u);
    using Kind = engine::GizmoDraw::Kind;
    EXPECT_EQ(draw.records()[0].kind, Kind::wire_sphere);
    EXPECT_EQ(draw.records()[0].a, (Vec3{1, 0, 0}));
    EXPECT_EQ(draw.records()[0].radius, 2) << "radii are kept positive";
    EXPECT_EQ(draw.records()[0].color, Color::yellow());
    EXPECT_EQ(draw.records()[1].kind, Kind::line);
    // Index 2 is the child's sphere, following A's sphere and line. The child's position is
    // relative to A: (1, 0, 0) + (0, 0, 5) = (1, 0, 5).
    EXPECT_EQ(draw.records()[2].a, (Vec3{1, 0, 5})) << "then the child";
    draw.clear();
    EXPECT_TRUE(draw.records().empty());
    // Clearing resets the current colour too, not just the records; the markers had set it to
    // yellow.
    EXPECT_EQ(draw.color, Color::white());
}

}  // namespace

// The view volume's box test: a camera at (0, 0, -10) turned 90 degrees about y
// (looking along +x), 60 degrees high, 16:9, near 0.3, far 100.
TEST(FrustumTest, KeepsWhatTouchesTheViewAndDropsWhatLiesWhollyOutside) {
    using engine::Frustum;
    using engine::Mat4;
    using engine::Quat;
    const Vec3 eye{0, 0, -10};
    // Projection times view: a point is first taken into camera space, then projected. Swapping
    // the factors would give a different volume.
    Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 100) *
              Mat4::look_at_view(eye, Quat::euler(0, 90, 0));
    Frustum f = Frustum::from_view_projection(vp);
    struct Case {
        const char* what;
        // Extents are half sizes, so a box covers offset ± extents on each axis.
        Vec3 offset, extents;  // from the eye
        bool seen;
    };
    // Depth runs along x and +z is to the left. A box centred at 101.5 starts at 100.5, past the
    // far plane at 100, while one centred at 100.5 starts at 99.5 and is kept. At depth 10 the
    // view's half width is 10 * tan(30°) * 16/9, about 10.3, so the box at z 11 has its centre
    // outside but reaches in to z 5. The long wall has all its corners outside, yet crosses the
    // view and must be kept.
    const Case cases[] = {
        {"ahead", {10, 0, 0}, {1, 1, 1}, true},
        {"behind", {-10, 0, 0}, {1, 1, 1}, false},
        {"around the eye", {0, 0, 0}, {1, 1, 1}, true},
        {"just past the far plane", {101.5f, 0, 0}, {1, 1, 1}, false},
        {"straddling the far plane", {100.5f, 0, 0}, {1, 1, 1}, true},
        {"far off to the left", {10, 0, 40}, {1, 1, 1}, false},
        {"poking in from the left", {10, 0, 11}, {1, 1, 6}, true},
        {"high above", {10, 30, 0}, {1, 1, 1}, false},
        {"a long wall across the view", {20, 0, 0}, {0.2f, 3, 200}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.may_see(Bounds{eye + c.offset, c.extents}), c.seen) << c.what;
}
