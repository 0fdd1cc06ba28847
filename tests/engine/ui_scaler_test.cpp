// The canvas scaler and the interface's layout list: scale factors, scaled
// layout, drawing and pointer routing in screen pixels, and the top-down pass
// keeping up with field writes, moves, new parents and activation.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "support/fixture.h"

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::Image;
using engine::Interface;
using engine::Rect;
using engine::RectTransform;
using engine::ScaleMode;
using engine::SceneObject;
using engine::Vec2;

// Layout units are turned into screen pixels by a canvas scale factor, and these tests check that
// factor, the rectangles it gives, hit tests and element positions. The fixture sets the global
// screen to 1280x720, and its helpers build a scaled canvas and elements on it. A test changes the
// screen or a field, runs a frame pass or steps the world, and then reads the rectangles or
// transforms, since such changes are picked up by the pass.
void expect_rect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-2f) << what;
}

class UiScalerTest : public engine::testing::WorldTest {
protected:
    // The screen is global state, so the old value is copied before it is overwritten, and the
    // destructor puts it back even after a failed expectation. Without that, later tests would run
    // at this size.
    UiScalerTest() : saved_(engine::screen()) { engine::screen() = {1280, 720}; }
    ~UiScalerTest() override { engine::screen() = saved_; }

    // The reference equals the fixture's default screen, so the scale is 1 until a test changes
    // the screen. The tests fetch a RectTransform from this object although none is added by name
    // here, so they rely on these components bringing one.
    SceneObject& scaled_canvas(ScaleMode mode, float match = 0) {
        SceneObject& o = world->create_object("Canvas");
        o.add_component<Canvas>();
        auto& s = o.add_component<CanvasScaler>();
        s.reference_resolution = {1280, 720};
        s.mode = mode;
        s.match = match;
        return o;
    }

    RectTransform& element(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                           Vec2 anchored, Vec2 size) {
        SceneObject& o = world->create_object(name, &parent.transform());
        auto& rt = o.add_component<RectTransform>();
        // With both anchors at one point the element does not stretch with its parent, so
        // size_delta is its whole size in layout units.
        rt.anchor_min = rt.anchor_max = anchor;
        rt.pivot = pivot;
        rt.anchored_position = anchored;
        rt.size_delta = size;
        return rt;
    }

    Interface& ui() { return world->service<Interface>(); }
    engine::Screen saved_;
};

// The width and height ratios to the reference decide the scale. Match 0 takes the width ratio and
// 1 the height ratio. Halfway, at 2560x720, the ratios 2 and 1 give the square root of 2, not
// their average of 1.5. Fit takes the smaller ratio and Fill the larger: 2340x1080 gives 1.5 and
// 1.828. An empty screen gives 1.
TEST(CanvasScaler, ScaleFactorPerModeAndScreen) {
    struct Case {
        ScaleMode mode;
        float match;
        Vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {ScaleMode::Match, 0, {1920, 1080}, 1.5f},  {ScaleMode::Match, 0, {800, 600}, 0.625f},
        {ScaleMode::Match, 1, {800, 600}, 0.8333f}, {ScaleMode::Match, 0.5f, {2560, 720}, 1.4142f},
        {ScaleMode::Fit, 0, {800, 600}, 0.625f},    {ScaleMode::Fit, 0, {2340, 1080}, 1.5f},
        {ScaleMode::Fit, 0, {1560, 720}, 1.0f},     {ScaleMode::Fill, 0, {800, 600}, 0.8333f},
        {ScaleMode::Fill, 0, {2340, 1080}, 1.828f}, {ScaleMode::Fit, 0, {0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        // The reference resolution is left at its default, and the expected values hold only while
        // that default is 1280x720.
        CanvasScaler s;
        s.mode = c.mode;
        s.match = c.match;
        EXPECT_NEAR(s.scale_factor(c.screen), c.scale, 1e-3f)
            << int(c.mode) << " " << c.match << " at " << c.screen.x << "x" << c.screen.y;
    }
    // A zero reference width gives no usable ratio, so the scale falls back to 1 even though the
    // height is valid.
    CanvasScaler bad;
    bad.reference_resolution = {0, 720};
    EXPECT_EQ(bad.scale_factor({800, 600}), 1.0f);
}

TEST_F(UiScalerTest, ScaledCanvasLaysOutInReferenceUnitsAndDrawsInScreenPixels) {
    struct Case {
        engine::Screen screen;
        Rect canvas_units;  // the canvas's rectangle in layout units
        Rect corner;        // a 100x50 box 10 units in from the top-right, in screen pixels
    };
    // At 800x600 the scale is 0.625, so the canvas is 1280x960 units. The box's right edge is at
    // 1270 units, or 793.75 pixels, and taking off its width of 62.5 gives 731.25.
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}, {1170, 660, 100, 50}},
        {{1920, 1080}, {0, 0, 1280, 720}, {1755, 990, 150, 75}},
        {{800, 600}, {0, 0, 1280, 960}, {731.25f, 562.5f, 62.5f, 31.25f}},
        {{2340, 1080}, {0, 0, 1560, 720}, {2175, 990, 150, 75}},
    };
    // One canvas serves all the cases, so each pass must also replace the layout left by the
    // previous screen size.
    SceneObject& root = scaled_canvas(ScaleMode::Fit);
    RectTransform& corner = element(root, "Corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    auto& canvas_rect = *root.get_component<RectTransform>();
    for (const Case& c : cases) {
        std::string at = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
        engine::screen() = c.screen;
        ui().frame_pass();
        // This size is in layout units, while world_rect() below is in pixels. The two differ by
        // the scale factor.
        Vec2 units = canvas_rect.synced_rect().size();
        EXPECT_NEAR(units.x, c.canvas_units.width, 1e-2f) << at;
        EXPECT_NEAR(units.y, c.canvas_units.height, 1e-2f) << at;
        expect_rect(canvas_rect.world_rect(),
                    {0, 0, float(c.screen.width), float(c.screen.height)}, "covers " + at);
        expect_rect(corner.world_rect(), c.corner, "corner at " + at);
        // Sizes stay in layout units.
        EXPECT_NEAR(corner.rect().width, 100, 1e-3f) << at;
    }
}

TEST_F(UiScalerTest, PointerAndScreenPositionsUseTheScaledRectangles) {
    engine::screen() = {1920, 1080};
    SceneObject& root = scaled_canvas(ScaleMode::Fit);
    RectTransform& box = element(root, "Box", {0, 0}, {0, 0}, {100, 100}, {200, 100});
    box.object().add_component<Image>();
    ui().frame_pass();
    // Units (100..300, 100..200) are pixels (150..450, 150..300).
    EXPECT_EQ(ui().hit_test({440, 290}), &box.object());
    // This point is outside the box's unit rectangle, which ends at (300, 200), so it hits only if
    // the test is made in pixels.
    EXPECT_EQ(ui().hit_test({310, 210}), &box.object());
    // The reverse check: (140, 140) would be inside the unit rectangle but is outside the pixel
    // one.
    EXPECT_EQ(ui().hit_test({140, 140}), nullptr);
    EXPECT_EQ(ui().hit_test({460, 250}), nullptr);
    // Positions stay screen pixels: an indicator placing an element at a screen point.
    box.set_position(Vec2{960, 540});
    EXPECT_NEAR(box.transform().position().x, 960, 1e-3f);
    expect_rect(box.world_rect(), {960, 540, 300, 150}, "placed by screen position");
    // Anchor and pivot are both at the lower left, so the anchored position is the pixel position
    // divided by 1.5: 960 gives 640 and 540 gives 360. No frame pass runs in between, so the write
    // must take effect at once.
    EXPECT_NEAR(box.anchored_position.x, 640, 1e-3f);
    EXPECT_NEAR(box.anchored_position.y, 360, 1e-3f);
}

TEST_F(UiScalerTest, RemovingTheScalerRestoresPixelLayout) {
    engine::screen() = {1920, 1080};
    SceneObject& root = scaled_canvas(ScaleMode::Fit);
    RectTransform& box = element(root, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 100});
    ui().frame_pass();
    expect_rect(box.world_rect(), {0, 0, 150, 150}, "scaled");
    // The scaler is disabled, not taken off the object. That alone must bring the scale back to 1,
    // so that 100 units cover 100 pixels after the next pass.
    root.get_component<CanvasScaler>()->set_enabled(false);
    ui().frame_pass();
    expect_rect(box.world_rect(), {0, 0, 100, 100}, "unscaled");
    expect_rect(root.get_component<RectTransform>()->world_rect(), {0, 0, 1920, 1080}, "canvas");
}

TEST_F(UiScalerTest, TheFramePassKeepsUpWithWritesParentsAndActivation) {
    SceneObject& root = scaled_canvas(ScaleMode::Fit);
    RectTransform& panel = element(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform& child = element(panel.object(), "Child", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    world->step_frames(1, frame_time);
    // The panel is centred on (640, 360) and measures 400x200, so its lower left corner, where the
    // child sits, is at (440, 260).
    EXPECT_NEAR(child.transform().position().x, 440, 1e-3f);
    EXPECT_NEAR(child.transform().position().y, 260, 1e-3f);

    // A plain field write reaches the Transform (and the children) at the next frame.
    panel.size_delta = {600, 200};
    world->step_frames(1, frame_time);
    // The panel grows evenly about its centred pivot, so the left edge moves to 640 - 300 = 340.
    EXPECT_NEAR(child.transform().position().x, 340, 1e-3f);

    // An element given a parent inside the canvas is laid out by the pass.
    SceneObject& loose = world->create_object("Loose");
    auto& moved = loose.add_component<RectTransform>();
    moved.anchor_min = moved.anchor_max = {1, 1};
    moved.pivot = {1, 1};
    moved.size_delta = {20, 20};
    // The element starts as a root outside any canvas. Its position is that of its pivot, the top
    // right corner, which lands on the panel's own: 640 + 300 = 940 and 360 + 100 = 460.
    loose.transform().set_parent(&panel.transform(), false);
    world->step_frames(1, frame_time);
    EXPECT_NEAR(loose.transform().position().x, 940, 1e-3f);
    EXPECT_NEAR(loose.transform().position().y, 460, 1e-3f);

    // Inactive subtrees are left alone until they are active again.
    panel.object().set_active(false);
    // The screen changes while the panel is inactive, and a frame passes before it returns. The
    // child must still catch up with the new scale of 2 on the first frame after activation.
    engine::screen() = {2560, 1440};
    world->step_frames(1, frame_time);
    panel.object().set_active(true);
    world->step_frames(1, frame_time);
    EXPECT_NEAR(child.transform().position().x, 340 * 2, 1e-2f);
    EXPECT_NEAR(child.transform().position().y, 260 * 2, 1e-2f);
}

// The same layout is reached from scene text alone, with the mode given by its name.
TEST_F(UiScalerTest, SceneDataNamesTheScaler) {
    load_text(R"({"objects": [{"name": "Hud", "components": [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"reference_resolution": [800, 600], "mode": "Match",
                                            "match": 1}}],
        "children": [{"name": "Bar", "components": [
            {"type": "RectTransform", "fields": {"anchor_min": [0, 1], "anchor_max": [1, 1],
                                                 "pivot": [0.5, 1], "size_delta": [0, 60]}}]}]}]})");
    step();
    // Match height: 720 / 600 = 1.2; the bar is 60 units = 72 pixels tall, full width.
    expect_rect(component<RectTransform>("Hud/Bar").world_rect(), {0, 648, 1280, 72}, "bar");
    // The canvas itself reports the factor that its scaler worked out.
    EXPECT_NEAR(component<Canvas>("Hud").scale_factor(), 1.2f, 1e-4f);
}

}  // namespace
