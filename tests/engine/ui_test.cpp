/*
 * Exercises the screen-space interface: rect layout, pointer routing, buttons, sliders and canvas
 * group alpha. Tests build small object trees, through the fixture's helpers or from JSON text,
 * then write layout fields or feed pointer events to the world's Interface service and read back
 * rects, hit objects, probe counters or draw items. The screen size is a global that the fixture
 * sets to 1280 x 720, and the expected pixel numbers derive from it. Pixels count from the
 * bottom-left corner with y going up. Where a test changes the screen or writes fields after the
 * first layout, it calls sync_layout() or step() before reading derived positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/interface.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "support/fixture.h"
#include "support/probes.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::Color;
using engine::Image;
using engine::Interface;
using engine::Label;
using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Slider;
using engine::Vec2;
using engine::Vec3;

using engine::testing::ClickProbe;

// The tolerance is an absolute thousandth of a pixel, which absorbs float rounding in the anchor
// sums; `what` names the failing case in table-driven tests.
void expect_rect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

// Worlds with a 1280 x 720 screen (restored afterwards).
class UiTest : public engine::testing::WorldTest {
protected:
    // saved_ is initialised before the body runs, so it copies the old size before the global is
    // overwritten.
    UiTest() : saved_(engine::screen()) { engine::screen() = {1280, 720}; }
    ~UiTest() override { engine::screen() = saved_; }

    // Adds a Canvas and no explicit RectTransform; tests still fetch a RectTransform from this
    // object, so they count on the Canvas bringing one along.
    SceneObject& canvas(const std::string& name = "Canvas", int sort_order = 0) {
        SceneObject& o = world->create_object(name);
        o.add_component<Canvas>().sort_order = sort_order;
        return o;
    }

    // The object is parented at creation, and the fields are then plain writes with no sync.
    // Callers read world_rect() straight after this, so a first read has to work from the current
    // fields.
    RectTransform& element(SceneObject& parent, const std::string& name, Vec2 anchor_min,
                           Vec2 anchor_max, Vec2 pivot, Vec2 anchored, Vec2 size_delta) {
        SceneObject& o = world->create_object(name, &parent.transform());
        auto& rt = o.add_component<RectTransform>();
        rt.anchor_min = anchor_min;
        rt.anchor_max = anchor_max;
        rt.pivot = pivot;
        rt.anchored_position = anchored;
        rt.size_delta = size_delta;
        return rt;
    }

    // A centred box of the given size and offset with a raycast-target image and a probe.
    SceneObject& box(SceneObject& parent, const std::string& name, Vec2 size, Vec2 offset = {}) {
        // With both anchors and the pivot at the centre, `offset` runs from the parent's centre to
        // the box's centre. On the 1280 x 720 canvas, an offset of {100, 0} puts the box's centre
        // at (740, 360).
        RectTransform& rt =
            element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size);
        rt.object().add_component<Image>();
        rt.object().add_component<ClickProbe>();
        return rt.object();
    }

    Interface& ui() { return world->service<Interface>(); }
    // Dereferences without a check, so the object must carry a ClickProbe, as those made by box()
    // do.
    ClickProbe& probe(SceneObject& o) { return *o.get_component<ClickProbe>(); }

    // No frame passes between press and release. Tests read the probe counters right after this,
    // so the events must be delivered inside the two calls.
    void tap(Vec2 at) {
        ui().press(at);
        ui().release(at);
    }

    engine::Screen saved_;
};

// --- rect maths --------------------------------------------------------------

struct LayoutCase {
    const char* what;
    // Anchors and pivot are fractions, of the parent's rect and of the element's own rect;
    // anchored and size_delta are in pixels.
    Vec2 anchor_min, anchor_max, pivot, anchored, size_delta;
    // Bottom-left corner first, then width and height.
    Rect world;
    Vec2 position;  // the pivot in screen pixels
};

// The size is the anchor span times the parent's size plus size_delta. The pivot lands at the
// point that lies the pivot's fraction of the way between the anchors, plus the anchored offset.
// For the stretched case the width is 1280 - 20 = 1260 and the pivot is at x = 640, so the left
// edge is 640 - 630 = 10.
TEST_F(UiTest, AnchorsPivotAndSizePlaceRectsInScreenPixels) {
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50},
         {640, 360}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {10, 20, 100, 50},
         {10, 20}},
        {"top-right corner, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1070, 610, 200, 100},
         {1270, 710}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {10, 10, 1260, 700},
         {640, 360}},
        {"bottom bar stretched across",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 80},
         {0, 5, 1280, 80},
         {640, 5}},
        {"right half, pivot left",
         {0.5f, 0},
         {1, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         {640, 0, 640, 720},
         {640, 360}},
        {"centre anchor, pivot top-left, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {-100, 50},
         {40, 30},
         {540, 380, 40, 30},
         {540, 410}},
    };
    // The elements pile up as siblings under one canvas, which also shows that siblings do not
    // affect each other's layout.
    SceneObject& root = canvas();
    for (const auto& c : cases) {
        // For the last case the pivot is the top-left corner: it goes to (640 - 100, 360 + 50) =
        // (540, 410), and the rect hangs down from there to y = 410 - 30 = 380.
        RectTransform& rt =
            element(root, c.what, c.anchor_min, c.anchor_max, c.pivot, c.anchored, c.size_delta);
        expect_rect(rt.world_rect(), c.world, c.what);
        Vec3 p = rt.position();
        EXPECT_NEAR(p.x, c.position.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.position.y, 1e-3f) << c.what;
        // The Transform agrees: its world position is the pivot in screen pixels.
        EXPECT_NEAR(rt.transform().position().x, c.position.x, 1e-3f) << c.what;
        EXPECT_NEAR(rt.transform().position().y, c.position.y, 1e-3f) << c.what;
        // rect() gives the element's own size, which equals the world width here because nothing
        // in the tree is scaled or turned.
        EXPECT_NEAR(rt.rect().width, c.world.width, 1e-3f) << c.what;
    }
}

TEST_F(UiTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
    SceneObject& root = canvas();
    RectTransform& corner = element(root, "Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    expect_rect(root.get_component<RectTransform>()->world_rect(), {0, 0, 1280, 720}, "canvas");
    expect_rect(corner.world_rect(), {1270, 710, 10, 10}, "corner at 1280x720");

    engine::screen() = {800, 600};
    // The new screen size reaches the canvas through this sync; the corner element is then placed
    // from the resized canvas, at 800 - 10 = 790 and 600 - 10 = 590.
    ui().sync_layout();
    expect_rect(root.get_component<RectTransform>()->world_rect(), {0, 0, 800, 600}, "resized");
    expect_rect(corner.world_rect(), {790, 590, 10, 10}, "corner follows the screen");
}

TEST_F(UiTest, NestedRectsLayOutInsideTheirParents) {
    SceneObject& root = canvas();
    // A panel inset by 40 px on every side, and a 100x20 title at its top-left corner.
    RectTransform& panel = element(root, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    // The panel spans x 40 to 1240 and y 40 to 680. The title's pivot is its top-left corner, at
    // (40 + 10, 680 - 10) = (50, 670), so its bottom edge is at 650.
    RectTransform& title =
        element(panel.object(), "Title", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 20});
    // A zero size_delta makes the size come from the anchors alone: half of the panel's 1200 px is
    // 600.
    RectTransform& fill =
        element(panel.object(), "Fill", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
    expect_rect(panel.world_rect(), {40, 40, 1200, 640}, "panel");
    expect_rect(title.world_rect(), {50, 650, 100, 20}, "title");
    expect_rect(fill.world_rect(), {40, 40, 600, 640}, "left half of the panel");

    // Growing the panel lays its children out again.
    panel.size_delta = {-280, -80};
    // The panel is now 1280 - 280 = 1000 px wide and stays centred, so its left edge moves from 40
    // to 140. The title keeps its 10 px inset and the fill shrinks to half of 1000.
    ui().sync_layout();
    expect_rect(title.world_rect(), {150, 650, 100, 20}, "title after resize");
    expect_rect(fill.world_rect(), {140, 40, 500, 640}, "fill after resize");

    // Moving the panel carries its children.
    panel.set_anchored_position({0, 100});
    // No sync here: unlike the field write above, the setter must carry the children by itself.
    // The title's y of 750 is above the 720 px screen, so layout does not clamp to the screen.
    expect_rect(title.world_rect(), {150, 750, 100, 20}, "title after move");
}

TEST_F(UiTest, WorldPositionIsSettableAndKeepsTheLayoutFieldsInLine) {
    SceneObject& root = canvas();
    RectTransform& panel = element(root, "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300});
    // The marker's anchor is the panel's centre, (100 + 200, 100 + 150) = (300, 250); the anchored
    // positions below are offsets from that point.
    RectTransform& marker = element(panel.object(), "Marker", {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0.5f, 0.5f}, {0, 0}, {20, 20});
    EXPECT_EQ(marker.position(), (Vec3{300, 250, 0}));

    // Setting the Transform's world position (as an indicator does) updates anchored_position.
    marker.transform().set_position({500, 400, 0});
    // The sync works the offset back from the moved Transform: 500 - 300 = 200 and 400 - 250 =
    // 150. If it took the stale layout field instead, the marker would jump back to the centre.
    ui().sync_layout();
    EXPECT_NEAR(marker.anchored_position.x, 200, 1e-3f);
    EXPECT_NEAR(marker.anchored_position.y, 150, 1e-3f);
    expect_rect(marker.world_rect(), {490, 390, 20, 20}, "after a transform move");

    // Through the rect transform.
    marker.set_position(Vec2{310, 260});
    // This setter updates the layout field at once, so there is no sync before the check.
    EXPECT_NEAR(marker.anchored_position.x, 10, 1e-3f);
    EXPECT_NEAR(marker.anchored_position.y, 10, 1e-3f);

    // Writing the layout field moves the Transform at the next sync.
    marker.anchored_position = {-50, 0};
    // Now the layout field is the side that changed, so the same call must push it to the
    // Transform: 300 - 50 = 250. The sync therefore has to tell which of the two was written last.
    ui().sync_layout();
    EXPECT_NEAR(marker.transform().position().x, 250, 1e-3f);
    EXPECT_NEAR(marker.transform().position().y, 250, 1e-3f);

    // Size through set_size under stretched anchors.
    RectTransform& bar = element(panel.object(), "Bar", {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 10});
    // set_size() takes the final size, not the delta. The anchors already span the panel's 400 px,
    // so size_delta.x becomes 100 - 400 = -300, while the unstretched height keeps its delta of
    // 10.
    bar.set_size({100, 10});
    EXPECT_NEAR(bar.size_delta.x, -300, 1e-3f);
    expect_rect(bar.world_rect(), {100, 100, 100, 10}, "bar");
}

TEST_F(UiTest, CopiesKeepTheirPlace) {
    SceneObject& root = canvas();
    RectTransform& original =
        element(root, "Marker", {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 60}, {20, 20});
    // Settles the original's layout, so that its Transform and its layout fields agree before they
    // are copied.
    ui().sync_layout();

    SceneObject& same = world->instantiate(original.object(), &root.transform());
    // Read before any sync, so the copy must already be in place when instantiate() returns.
    EXPECT_EQ(same.get_component<RectTransform>()->position(), (Vec3{50, 60, 0}));

    // A copy made at a screen position stays there; its layout follows.
    SceneObject& placed = world->instantiate(original.object(), {300, 200, 0},
                                             engine::Quat::identity(), &root.transform());
    RectTransform& rt = *placed.get_component<RectTransform>();
    // The sync must take the given position over the copied layout field, which still describes
    // (50, 60). With the anchor at the canvas's bottom-left corner, the new anchored position
    // equals the screen position.
    ui().sync_layout();
    EXPECT_NEAR(rt.position().x, 300, 1e-3f);
    EXPECT_NEAR(rt.position().y, 200, 1e-3f);
    EXPECT_NEAR(rt.anchored_position.x, 300, 1e-3f);
    EXPECT_NEAR(rt.anchored_position.y, 200, 1e-3f);
}

TEST_F(UiTest, RotationAndScaleComeFromTheTransform) {
    SceneObject& root = canvas();
    RectTransform& bar =
        element(root, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
    // A positive turn about the screen normal is counter-clockwise: the +x end goes up.
    bar.transform().set_local_euler_angles({0, 0, 90});
    Vec3 c[4];
    // Corner 0 is the bottom-left and corner 2 the top-right of the unturned rect; the indices
    // stay with the element as it turns.
    bar.world_corners(c);
    EXPECT_NEAR(c[0].x, 650, 1e-3f);  // bottom-left (-100, -10) turned to (10, -100)
    EXPECT_NEAR(c[0].y, 260, 1e-3f);
    EXPECT_NEAR(c[2].x, 630, 1e-3f);  // top-right (100, 10) turned to (-10, 100)
    EXPECT_NEAR(c[2].y, 460, 1e-3f);
    // world_rect() gives the axis-aligned bounds, so the 200 x 20 bar reports 20 x 200 after a
    // quarter turn, still centred on (640, 360).
    expect_rect(bar.world_rect(), {630, 260, 20, 200}, "bounds of the turned bar");

    bar.transform().set_local_euler_angles({0, 0, 0});
    // Scaling works about the pivot: 200 x 0.5 = 100 wide and 20 x 2 = 40 high, which puts the
    // left edge at 640 - 50 = 590 and the bottom at 360 - 20 = 340.
    bar.transform().set_local_scale({0.5f, 2, 1});
    expect_rect(bar.world_rect(), {590, 340, 100, 40}, "scaled bar");
}

// --- pointer routing -----------------------------------------------------------

TEST_F(UiTest, TopmostElementTakesThePress) {
    SceneObject& root = canvas();
    // Back covers x 440 to 840 and y 160 to 560, so the last case below, (840, 560), is exactly
    // its top-right corner and checks that edges are inclusive.
    SceneObject& back = box(root, "Back", {400, 400});
    SceneObject& front = box(root, "Front", {100, 100}, {100, 0});     // later sibling: on top
    SceneObject& child = box(back, "BackChild", {50, 50}, {-100, 0});  // child: over its parent

    struct Case {
        const char* what;
        Vec2 at;
        SceneObject* want;
    } cases[] = {
        {"overlap of back and front", {740, 360}, &front},
        {"back only", {640, 300}, &back},
        {"child over its parent", {540, 360}, &child},
        {"outside everything", {50, 50}, nullptr},
        {"edge of the back box counts", {840, 560}, &back},
    };
    for (const auto& c : cases) EXPECT_EQ(ui().hit_test(c.at), c.want) << c.what;

    tap({740, 360});
    // The element on top takes the press alone; it is not passed on to the one beneath.
    EXPECT_EQ(probe(front).pressed, 1);
    EXPECT_EQ(probe(front).released, 1);
    EXPECT_EQ(probe(back).pressed, 0);
}

TEST_F(UiTest, CanvasesStackBySortOrder) {
    SceneObject& high = canvas("High", 5);
    SceneObject& low = canvas("Low", 0);  // enabled later but drawn below
    // Both boxes cover the screen's centre, so the canvases' order alone decides the hit.
    SceneObject& on_high = box(high, "OnHigh", {100, 100});
    box(low, "OnLow", {100, 100});
    EXPECT_EQ(ui().hit_test({640, 360}), &on_high);
    // No sync or step follows, so the hit test has to use the current sort_order rather than an
    // order fixed when the canvas was enabled.
    low.get_component<Canvas>()->sort_order = 10;
    EXPECT_EQ(ui().hit_test({640, 360})->name(), "OnLow");
}

TEST_F(UiTest, SkippedElementsLetThePointerThrough) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(SceneObject& front);
    } cases[] = {
        {"inactive object", [](SceneObject& f) { f.set_active(false); }},
        {"disabled image", [](SceneObject& f) { f.get_component<Image>()->set_enabled(false); }},
        {"image not a raycast target",
         [](SceneObject& f) { f.get_component<Image>()->raycast_target = false; }},
        {"canvas group not blocking raycasts",
         [](SceneObject& f) { f.add_component<CanvasGroup>().blocks_raycasts = false; }},
        {"canvas group on a parent not blocking",
         [](SceneObject& f) {
             // The parent is the Holder object, so this checks that a group's setting reaches its
             // descendants.
             f.transform().parent()->object().add_component<CanvasGroup>().blocks_raycasts = false;
         }},
        {"collapsed to zero scale",
         [](SceneObject& f) {
             f.transform().set_local_scale({0, 0, 1});
         }},
    };
    for (const auto& c : cases) {
        SceneObject& root = canvas(c.what);
        SceneObject& back = box(root, "Back", {400, 400});
        SceneObject& holder = world->create_object("Holder", &root.transform());
        // Holder has no image, so it cannot take the pointer itself. Its default RectTransform
        // leaves it centred, which keeps Front over the point being tested.
        holder.add_component<RectTransform>();
        SceneObject& front = box(holder, "Front", {100, 100});
        // Shows that Front did take the pointer before the change, so the later hit on Back is the
        // effect of the change.
        EXPECT_EQ(ui().hit_test({640, 360}), &front) << c.what << " (before)";
        c.change(front);
        EXPECT_EQ(ui().hit_test({640, 360}), &back) << c.what;
        // The boxes of the next case cover the same point, so this tree has to be gone before they
        // are built; the step finishes the frame in which it is destroyed.
        root.destroy();
        step();
    }
}

TEST_F(UiTest, LabelsCatchThePointerOnlyAsRaycastTargets) {
    SceneObject& root = canvas();
    SceneObject& back = box(root, "Back", {400, 400});
    RectTransform& text =
        element(root, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
    Label& label = text.object().add_component<Label>();
    // The label lies over Back but lets the pointer through, so raycast_target starts out false
    // for labels.
    EXPECT_EQ(ui().hit_test({640, 360}), &back);
    label.raycast_target = true;
    EXPECT_EQ(ui().hit_test({640, 360}), &text.object());

    // A raw image catches it by default.
    auto& raw = text.object().add_component<engine::RawImage>();
    // The object now has two graphics; with the label switched off, the raw image alone must be
    // enough to catch the pointer.
    label.raycast_target = false;
    EXPECT_EQ(ui().hit_test({640, 360}), &text.object());
    raw.raycast_target = false;
    EXPECT_EQ(ui().hit_test({640, 360}), &back);
}

TEST_F(UiTest, HitTestHonoursRotationAndScale) {
    SceneObject& root = canvas();
    // The square reaches 50 px from (640, 360) along each axis. The point (685, 405) is 45 px out
    // on both, a distance of about 63.6, so a 45-degree turn puts it beyond a side. The tips of
    // the turned square reach about 70.7 px, so (705, 360), 65 px out, is inside.
    SceneObject& square = box(root, "Square", {100, 100});
    struct Case {
        const char* what;
        Vec3 euler, scale;
        Vec2 at;
        bool hit;
    } cases[] = {
        {"unturned, inside the corner", {}, {1, 1, 1}, {685, 405}, true},
        {"turned 45, the old corner is outside", {0, 0, 45}, {1, 1, 1}, {685, 405}, false},
        {"turned 45, the new tip is inside", {0, 0, 45}, {1, 1, 1}, {705, 360}, true},
        {"unturned, the tip is outside", {}, {1, 1, 1}, {705, 360}, false},
        {"scaled up twice", {}, {2, 2, 1}, {730, 450}, true},
        {"scaled down", {}, {0.5f, 0.5f, 1}, {680, 360}, false},
        {"mirrored keeps its area", {}, {-1, 1, 1}, {680, 360}, true},
    };
    for (const auto& c : cases) {
        // Both values are set for each case, so nothing carries over from the previous one.
        square.transform().set_local_euler_angles(c.euler);
        square.transform().set_local_scale(c.scale);
        EXPECT_EQ(ui().hit_test(c.at) == &square, c.hit) << c.what;
    }
}

// The button's on_click calls `count` on the separate Probe object, while the button's own
// ClickProbe records presses and releases. Icon has an image and takes the pointer itself; Caption
// covers the whole button but is a label, which lets it through. Elsewhere fills the bottom-left
// 100 x 100 px, so (50, 50) lands on another element, not on empty space.
const char* button_scene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "ClickProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
   "children": [
     {"name": "Button", "components": [
        {"type": "RectTransform", "fields": {"size_delta": [200, 60]}},
        {"type": "Image"},
        {"type": "ClickProbe"},
        {"type": "Button", "fields": {"on_click": [
           {"target": "Probe", "type": "ClickProbe", "operation": "count"}]}}],
      "children": [
        {"name": "Icon", "components": [
           {"type": "RectTransform", "fields": {"size_delta": [20, 20],
                                                "anchored_position": [-80, 0]}},
           {"type": "Image"}]},
        {"name": "Caption", "components": [
           {"type": "RectTransform", "fields": {"size_delta": [200, 60]}},
           {"type": "Label", "fields": {"text": "Play"}}]}]},
     {"name": "Elsewhere", "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [0, 0],
                                             "pivot": [0, 0], "size_delta": [100, 100]}},
        {"type": "Image"}]}]}]})";

TEST_F(UiTest, ButtonClicksWhenPressedAndReleasedOnItWhileInteractable) {
    load_text(button_scene);
    // A reference to the live counter, so setting it to zero below resets the probe itself.
    auto& clicks = component<ClickProbe>("Probe").clicks;
    Button& button = component<Button>("Canvas/Button");
    // The icon's centre is 80 px left of the button's, at 640 - 80 = 560. The icon is no button,
    // so a click there must be handled by its parent.
    const Vec2 on{640, 360}, icon{560, 360}, off{50, 50};

    struct Case {
        const char* what;
        Vec2 press, release;
        bool interactable, group_interactable;
        int clicks;
    } cases[] = {
        {"press and release on it", on, on, true, true, 1},
        {"on its icon (a child)", icon, icon, true, true, 1},
        {"pressed on, released off", on, off, true, true, 0},
        {"pressed off, released on", off, on, true, true, 0},
        {"not interactable", on, on, false, true, 0},
        {"a canvas group above it not interactable", on, on, true, false, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        button.interactable = c.interactable;
        auto& group = object("Canvas").add_component<CanvasGroup>();
        group.interactable = c.group_interactable;
        ui().press(c.press);
        ui().release(c.release);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // A fresh group is added for each case; the old one is removed and a frame run, so that a
        // group left non-interactable cannot block the next case.
        group.destroy();
        step();
    }

    // click() fires only while interactable.
    clicks = 0;
    button.interactable = true;
    button.click();
    button.interactable = false;
    button.click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ReleaseGoesToWhatThePressReached) {
    load_text(button_scene);
    ClickProbe& on_button = component<ClickProbe>("Canvas/Button");
    ui().press({640, 360});
    EXPECT_EQ(on_button.pressed, 1);
    // While the pointer is held this names the object that took the press; release() clears it,
    // but last_pressed_object() keeps it.
    EXPECT_EQ(ui().pressed_object(), &object("Canvas/Button"));
    ui().move({50, 50});
    ui().release({50, 50});  // released over another element
    EXPECT_EQ(on_button.released, 1);
    EXPECT_EQ(ui().pressed_object(), nullptr);
    EXPECT_EQ(ui().last_pressed_object(), &object("Canvas/Button"));
}

TEST_F(UiTest, ButtonTintsItsImageByState) {
    load_text(button_scene);
    Button& button = component<Button>("Canvas/Button");
    Image& image = component<Image>("Canvas/Button");
    // The three colours differ from each other and from the default white, so a tint identifies
    // one state. The normal colour is left at its default.
    button.pressed_color = Color::red();
    button.highlighted_color = Color::green();
    button.disabled_color = Color::gray();
    // The tint is read after a frame, since the button applies its state during the update and not
    // inside the pointer calls.
    auto tint_after_frame = [&] {
        step();
        return image.state_tint;
    };
    EXPECT_EQ(tint_after_frame(), Color::white());
    ui().move({640, 360});
    EXPECT_EQ(tint_after_frame(), Color::green());
    ui().press({640, 360});
    EXPECT_EQ(tint_after_frame(), Color::red());
    ui().move({50, 50});  // dragged off while held
    // Still held, but the pressed colour needs the pointer over the button as well.
    EXPECT_EQ(tint_after_frame(), Color::white());
    ui().release({50, 50});
    // The pointer is already released and away, so the gray comes from the interactable flag
    // alone.
    button.interactable = false;
    EXPECT_EQ(tint_after_frame(), Color::gray());
}

TEST_F(UiTest, PressesMissingTheInterfaceReachTheSceneThroughTheMainCamera) {
    SceneObject& cam = world->create_object("Camera");
    cam.set_tag("MainCamera");
    cam.add_component<engine::Camera>();
    SceneObject& crate = world->create_object("Crate");
    // The camera keeps its default pose at the origin, so a crate 10 units along +z sits in the
    // centre of its view.
    crate.transform().set_position({0, 0, 10});
    crate.add_component<engine::BoxCollider>();
    ClickProbe& p = crate.add_component<ClickProbe>();
    SceneObject& root = canvas();
    SceneObject& hud = box(root, "Hud", {100, 100}, {500, 0});
    // Runs a frame so that the new camera, collider and canvas are in place before the first pick.
    step();

    tap({640, 360});  // the centre of the view: the crate
    EXPECT_EQ(p.pressed, 1);
    EXPECT_EQ(p.released, 1);
    EXPECT_EQ(ui().last_pressed_object(), &crate);

    tap({1140, 360});  // the interface element wins over the scene
    EXPECT_EQ(probe(hud).pressed, 1);
    // Still 1 from the first tap: the press on the interface did not reach the crate too.
    EXPECT_EQ(p.pressed, 1);

    tap({50, 50});  // nothing there
    // A press that hits nothing clears the last pressed object instead of keeping the crate or the
    // box.
    EXPECT_EQ(ui().last_pressed_object(), nullptr);
}

// --- sliders -------------------------------------------------------------------

TEST_F(UiTest, SliderClampsAndReportsChanges) {
    load_text(R"({"objects": [
      {"name": "Probe", "components": [{"type": "ClickProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
       "children": [
         {"name": "Slider", "components": [
            {"type": "RectTransform", "fields": {"size_delta": [200, 20]}},
            {"type": "Image"},
            {"type": "Slider", "fields": {"min_value": 0, "max_value": 100, "value": 250,
               "fill_rect": "Canvas/Slider/Fill",
               "on_value_changed": [{"target": "Probe", "type": "ClickProbe",
                                     "operation": "value_changed", "dynamic": true}]}}],
          "children": [{"name": "Fill", "components": [
             {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                  "size_delta": [0, 0]}}]}]}]}]})");
    Slider& s = component<Slider>("Canvas/Slider");
    ClickProbe& p = component<ClickProbe>("Probe");
    EXPECT_EQ(s.value, 100) << "a value from scene data is clamped silently";
    EXPECT_EQ(p.value_events, 0);

    // The cases run in order on one slider, and "the same value again" relies on the case before
    // it having set 42.5.
    struct Case {
        const char* what;
        bool whole;
        float set, want;
        bool event;
    } cases[] = {
        {"inside the range", false, 42.5f, 42.5f, true},
        {"the same value again", false, 42.5f, 42.5f, false},
        {"below the minimum", false, -5, 0, true},
        {"above the maximum", false, 101, 100, true},
        {"whole numbers round", true, 33.4f, 33, true},
        {"whole numbers round up", true, 66.6f, 67, true},
    };
    for (const auto& c : cases) {
        s.whole_numbers = c.whole;
        // Taken after whole_numbers is changed, so the difference counts the events from
        // set_value() alone.
        int before = p.value_events;
        s.set_value(c.set);
        EXPECT_EQ(s.value, c.want) << c.what;
        EXPECT_EQ(p.value_events - before, c.event ? 1 : 0) << c.what;
        if (c.event) {
            EXPECT_EQ(p.last_value, c.want) << c.what;
        }
    }

    // Narrowing the range clamps the value.
    s.whole_numbers = false;
    // The value is 67 after the last case, so lowering the maximum must pull it down to 50, which
    // is then the top of the range: 50 / 50 = 1.
    s.set_max_value(50);
    EXPECT_EQ(s.value, 50);
    EXPECT_FLOAT_EQ(s.normalized_value(), 1);

    // A value written to the field is clamped by the next frame, without an event.
    int before = p.value_events;
    s.value = 80;
    step();
    EXPECT_EQ(s.value, 50);
    EXPECT_EQ(p.value_events, before);

    // The fill follows the value, and dragging sets it from the pointer.
    s.set_value(25);
    // The fill is resized during the frame. The slider spans x 540 to 740, and 25 of 50 is half,
    // so the fill is 100 px wide.
    step();
    expect_rect(component<RectTransform>("Canvas/Slider/Fill").world_rect(), {540, 350, 100, 20},
                "fill at half");
    // A press sets the value at once: (590 - 540) / 200 = 0.25, and 0.25 x 50 = 12.5. The
    // following move counts as a drag because the pointer is still held.
    ui().press({590, 360});  // a quarter along
    EXPECT_NEAR(s.value, 12.5f, 1e-3f);
    ui().move({740, 360});  // the right end
    EXPECT_NEAR(s.value, 50, 1e-3f);
    ui().release({740, 360});
    s.interactable = false;
    // The left end would give 0, so a value that stays at 50 shows that the press was ignored.
    ui().press({540, 360});
    ui().release({540, 360});
    EXPECT_NEAR(s.value, 50, 1e-3f) << "a slider that is not interactable ignores the pointer";
}

// --- canvas groups and drawing -------------------------------------------------

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheTree) {
    SceneObject& root = canvas();
    SceneObject& panel = box(root, "Panel", {400, 400});
    SceneObject& inner = box(panel, "Inner", {100, 100});
    panel.add_component<CanvasGroup>().alpha = 0.5f;
    auto& inner_group = inner.add_component<CanvasGroup>();
    inner_group.alpha = 0.4f;
    inner.get_component<Image>()->color = {1, 1, 1, 0.5f};
    // Group alphas multiply up the parents, 0.4 x 0.5 = 0.2. The image's own 0.5 is left out here
    // and enters later, in the draw item's colour.
    EXPECT_FLOAT_EQ(CanvasGroup::effective_alpha(inner), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::effective_alpha(panel), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::effective_alpha(root), 1.0f);

    std::vector<Interface::DrawItem> items;
    ui().collect_draw_items(items);
    // The canvas has no image, so Panel and Inner are the two items. This is an ASSERT because the
    // lines below index into the vector.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].element, panel.get_component<Image>()) << "parents draw first";
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.1f);  // its own 0.5 x 0.4 x 0.5
    EXPECT_FLOAT_EQ(items[1].corners[0].x, 590);

    // A disabled group drops out of the product, leaving the panel's 0.5.
    inner_group.set_enabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::effective_alpha(inner), 0.5f);
    inner.set_active(false);
    // The same vector is passed again; a size of 1 shows that the call replaces its contents
    // instead of appending.
    ui().collect_draw_items(items);
    EXPECT_EQ(items.size(), 1u);
}

}  // namespace
