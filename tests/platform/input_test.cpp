/*
 * Feeds events to the shared Input object and checks what polling code reads back. Fed events wait
 * until a latch turns them into one frame's state: edges that last for that frame, and levels that
 * persist until an opposite event. The first group calls latch() by hand, while the world group
 * leaves that to step() and reaches the same state through console commands, interface clicks and
 * on-screen controls. The Input instance outlives a single test, so it is reset around the tests,
 * and an expectation describes the frame opened by the latest latch or step.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/fault.h"
#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "platform/input/touch_controls.h"
#include "support/fixture.h"
#include "support/probes.h"

namespace {

using engine::Vec2;
using platform::input::Axis;
using platform::input::Input;
using platform::input::Key;
using platform::input::TouchButton;
using platform::input::TouchControls;
using platform::input::TouchLookPad;
using platform::input::TouchPhase;
using platform::input::TouchStick;

using engine::testing::ClickProbe;

// The package alone: events are fed and latched by hand.
class InputTest : public ::testing::Test {
protected:
    // The instance is shared by the whole process, so a key or touch left down by one test would
    // still be held in the next. Resetting on both sides also covers tests that do not use this
    // fixture.
    InputTest() { in.reset(); }
    ~InputTest() override { in.reset(); }
    Input& in = Input::instance();
};

TEST_F(InputTest, AHeldKeyIsNotANewPress) {
    in.key_event(Key::R, true);
    in.latch();
    EXPECT_TRUE(in.key_down(Key::R));
    EXPECT_TRUE(in.key(Key::R));
    EXPECT_FALSE(in.key_up(Key::R));

    // A latch with no new events still opens a frame: it clears the down edge and leaves the level
    // alone.
    in.latch();  // still held
    EXPECT_FALSE(in.key_down(Key::R));
    EXPECT_TRUE(in.key(Key::R));

    // The edge comes from the level changing from up to down, not from the event arriving, so a
    // second press without a release between them yields nothing.
    in.key_event(Key::R, true);  // a repeat from the backend while held
    in.latch();
    EXPECT_FALSE(in.key_down(Key::R));

    in.key_event(Key::R, false);
    in.latch();
    EXPECT_TRUE(in.key_up(Key::R));
    EXPECT_FALSE(in.key(Key::R));
    in.latch();
    EXPECT_FALSE(in.key_up(Key::R));
}

// Both events fall into one latch, so the final level is up and code that polls key() alone would
// miss the tap. The two edges are kept separately, which is how a tap shorter than a frame is
// still seen.
TEST_F(InputTest, APressAndReleaseInOneFrameReportBothEdges) {
    in.key_event(Key::Space, true);
    in.key_event(Key::Space, false);
    in.latch();
    EXPECT_TRUE(in.key_down(Key::Space));
    EXPECT_TRUE(in.key_up(Key::Space));
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_TRUE(in.any_key_down());
}

TEST_F(InputTest, KeysByNameIgnoreCaseAndUnknownNamesFault) {
    in.key_event(Key::LeftShift, true);
    in.key_event(Key::Escape, true);
    in.latch();
    EXPECT_TRUE(in.key("LeftShift"));
    EXPECT_TRUE(in.key_down("escape"));
    EXPECT_FALSE(in.key("R"));
    EXPECT_EQ(platform::input::key_from_name("backquote"), Key::Backquote);
    // Digit keys go by the bare digit in text, although the enumerator is spelled Digit7.
    EXPECT_EQ(platform::input::key_from_name("7"), Key::Digit7);
    EXPECT_EQ(platform::input::key_name(Key::Return), "Return");
    // An unknown name faults instead of reading as "not held", so a misspelled key or axis cannot
    // pass for an idle one.
    EXPECT_THROW(in.key("NoSuchKey"), engine::Fault);
    EXPECT_THROW(in.axis("Sideways"), engine::Fault);
}

TEST_F(InputTest, AnyKeyDownOnlyOnTheFrameSomethingBegins) {
    // The rows run in order on one Input with no reset between them, so each starts from what the
    // rows above left down. Moving or removing a row changes the meaning of those after it.
    struct Step {
        const char* what;
        void (*feed)(Input&);
        bool any_down;
    } steps[] = {
        {"nothing", [](Input&) {}, false},
        {"a key begins", [](Input& i) { i.key_event(Key::A, true); }, true},
        {"the key is held", [](Input&) {}, false},
        {"another key begins while the first is held", [](Input& i) { i.key_event(Key::B, true); },
         true},
        {"keys released",
         [](Input& i) {
             i.key_event(Key::A, false);
             i.key_event(Key::B, false);
         },
         false},
        {"a mouse button begins", [](Input& i) { i.key_event(Key::Mouse1, true); }, true},
        {"the mouse button is held and the mouse moves",
         [](Input& i) {
             // Mouse1 is still down from the row above; neither holding it nor moving the pointer
             // counts as a beginning.
             i.mouse_moved({10, 10});
         },
         false},
        {"a touch begins",
         [](Input& i) {
             // Id 3 is carried through the next rows as well, so they continue this touch and do
             // not begin a new one.
             i.touch_event(3, TouchPhase::Began, {5, 5});
         },
         true},
        {"the touch moves",
         [](Input& i) {
             i.touch_event(3, TouchPhase::Moved, {9, 9});
         },
         false},
        {"the touch ends",
         [](Input& i) {
             i.touch_event(3, TouchPhase::Ended, {9, 9});
         },
         false},
        {"an axis is injected", [](Input& i) { i.set_axis(Axis::Horizontal, 1); }, false},
    };
    for (const auto& s : steps) {
        s.feed(in);
        in.latch();
        EXPECT_EQ(in.any_key_down(), s.any_down) << s.what;
    }
}

TEST_F(InputTest, APointerPutAtTheCentreIsNoMovementButMovesAfterItCount) {
    in.mouse_moved({1240, 680});
    in.latch();
    // Counted as movement, this jump would give a delta of (-600, -320) and swing a mouse-driven
    // view. The warp changes the position and also the point from which the next delta is
    // measured, hence (650, 355) - (640, 360) = (10, -5) below.
    in.mouse_warped({640, 360});
    in.latch();
    EXPECT_EQ(in.mouse_delta(), (Vec2{0, 0}));
    EXPECT_EQ(in.mouse_position(), (Vec2{640, 360}));
    in.mouse_moved({650, 355});
    in.latch();
    EXPECT_EQ(in.mouse_delta(), (Vec2{10, -5}));
    // Only a locked pointer's relative movement is locked motion.
    EXPECT_EQ(in.locked_motion(), (Vec2{0, 0}));
    // Relative motion has no position of its own. It feeds the ordinary delta and locked_motion()
    // alike, and both are per-frame values, so the empty latch below brings locked_motion() back
    // to zero.
    in.mouse_motion({3, 4});
    in.latch();
    EXPECT_EQ(in.mouse_delta(), (Vec2{3, 4}));
    EXPECT_EQ(in.locked_motion(), (Vec2{3, 4}));
    in.latch();
    EXPECT_EQ(in.locked_motion(), (Vec2{0, 0}));
}

TEST_F(InputTest, AxesFromKeysMouseAndInjection) {
    struct Case {
        const char* what;
        std::vector<Key> held;
        float injected_h;
        Vec2 mouse_move;
        // Expected axis values. The keys give -1, 0 or 1 and the injected value is added before
        // clamping: 1 + 0.5 = 1.5 reads as 1. Mouse axes scale the pixel delta by 0.1, so (30,
        // -20) becomes (3, -2).
        float h, v, mx, my;
    } cases[] = {
        {"nothing", {}, 0, {}, 0, 0, 0, 0},
        {"D and W", {Key::D, Key::W}, 0, {}, 1, 1, 0, 0},
        {"A and the down arrow", {Key::A, Key::DownArrow}, 0, {}, -1, -1, 0, 0},
        {"both directions cancel", {Key::A, Key::D}, 0, {}, 0, 0, 0, 0},
        {"injected half", {}, 0.5f, {}, 0.5f, 0, 0, 0},
        {"injected plus a key clamps", {Key::RightArrow}, 0.5f, {}, 1, 0, 0, 0},
        {"mouse movement times the sensitivity", {}, 0, {30, -20}, 0, 0, 3, -2},
    };
    for (const auto& c : cases) {
        in.reset();
        // Latching a known position first makes the next frame's delta exactly mouse_move. Without
        // this step the jump from the reset position to (100, 100) could leak into the mouse axes.
        in.mouse_moved({100, 100});
        in.latch();
        for (Key k : c.held) in.key_event(k, true);
        in.set_axis(Axis::Horizontal, c.injected_h);
        in.mouse_moved(Vec2{100, 100} + c.mouse_move);
        in.latch();
        EXPECT_FLOAT_EQ(in.axis(Axis::Horizontal), c.h) << c.what;
        EXPECT_FLOAT_EQ(in.axis("Vertical"), c.v) << c.what;
        EXPECT_FLOAT_EQ(in.axis("Mouse X"), c.mx) << c.what;
        EXPECT_FLOAT_EQ(in.axis(Axis::MouseY), c.my) << c.what;
    }
    // The mouse delta lasts one frame; an injected value stays until it is set again.
    in.set_axis(Axis::MouseX, 2);
    // Two latches prove that the injected value outlasts a frame, while Mouse Y falls back to 0
    // because nothing moved. The value 2 also shows that the limit of 1 seen on Horizontal does
    // not apply to Mouse X.
    in.latch();
    in.latch();
    EXPECT_FLOAT_EQ(in.axis(Axis::MouseX), 2);
    EXPECT_FLOAT_EQ(in.axis(Axis::MouseY), 0);
}

TEST_F(InputTest, PrimaryPointerIsTheMouseOrTheFirstTouch) {
    in.mouse_moved({10, 20});
    in.latch();
    EXPECT_EQ(in.pointer_position(), (Vec2{10, 20}));
    EXPECT_FALSE(in.pointer_held());

    // The first touch becomes the pointer; a second one does not.
    in.touch_event(0, TouchPhase::Began, {100, 200});
    // Both touches begin in the same frame, so arrival order decides which one is the pointer. The
    // second is listed in touches() but adds no pointer edge, which is why exactly one edge is
    // expected.
    in.touch_event(1, TouchPhase::Began, {300, 300});
    in.latch();
    EXPECT_TRUE(in.pointer_down());
    EXPECT_EQ(in.pointer_position(), (Vec2{100, 200}));
    ASSERT_EQ(in.pointer_edges().size(), 1u);
    EXPECT_TRUE(in.pointer_edges()[0].pressed);
    EXPECT_EQ(in.touches().size(), 2u);

    in.touch_event(0, TouchPhase::Moved, {110, 190});
    in.mouse_moved({50, 50});  // the mouse does not take the pointer from a touch
    in.latch();
    EXPECT_EQ(in.pointer_position(), (Vec2{110, 190}));
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0)->delta, (Vec2{10, -10}));
    // Touch 1 had no event this frame, so its phase goes from Began to Stationary by the latch
    // alone.
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Stationary);

    in.touch_event(0, TouchPhase::Ended, {110, 190});
    in.latch();
    EXPECT_TRUE(in.pointer_up());
    // Touch 1 is still down here, yet it does not inherit the pointer when touch 0 lifts. An ended
    // touch stays readable for this one frame so that callers can see its end; touch() returns
    // null afterwards, so its result needs a check before use.
    EXPECT_FALSE(in.pointer_held());
    EXPECT_TRUE(in.touch(0)->ended());
    in.latch();
    EXPECT_EQ(in.touch(0), nullptr) << "an ended touch is gone the frame after";

    // The mouse button is the pointer while no touch is.
    in.touch_event(1, TouchPhase::Ended, {300, 300});
    in.key_event(Key::Mouse0, true);
    in.latch();
    EXPECT_TRUE(in.pointer_held());
    // The mouse moved to (50, 50) while a touch owned the pointer. That position was recorded all
    // the same and shows now that the button makes the mouse the pointer.
    EXPECT_EQ(in.pointer_position(), (Vec2{50, 50}));
    ASSERT_EQ(in.contacts().size(), 2u);  // the ending touch and the mouse
    EXPECT_EQ(in.contacts()[1].id, platform::input::mouse_contact_id);
    EXPECT_TRUE(in.contacts()[1].began);
}

TEST_F(InputTest, LateEventsLandOneFrameLater) {
    in.key_event(Key::R, true);
    // The third argument marks the event as late, which holds it back for one latch. Without it
    // both edges would land in the same frame, as in the press-and-release test above.
    in.key_event(Key::R, false, true);
    in.latch();
    EXPECT_TRUE(in.key_down(Key::R));
    EXPECT_FALSE(in.key_up(Key::R));
    in.latch();
    EXPECT_TRUE(in.key_up(Key::R));
}

// --- in a world: the input hook, the console and the on-screen controls ---------

class InputWorldTest : public engine::testing::WorldTest {
protected:
    // The screen size is global, so it is saved before the body overwrites it and put back by the
    // destructor. The scene coordinates used below are worked out for 1280 by 720.
    InputWorldTest() : saved_(engine::screen()), console(*world) {
        engine::screen() = {1280, 720};
        Input::instance().reset();
    }
    ~InputWorldTest() override {
        Input::instance().reset();
        engine::screen() = saved_;
    }
    Input& in() { return Input::instance(); }
    void run(const std::string& line) { console.execute(line); }

    engine::Screen saved_;
    engine::Console console;
};

TEST_F(InputWorldTest, TheWorldLatchesAtTheStartOfEveryFrame) {
    in().key_event(Key::R, true);
    EXPECT_FALSE(in().key(Key::R)) << "nothing changes before the frame starts";
    // The step latches first and then runs the frame, so events fed between steps are visible to
    // everything that runs in the next one.
    step();
    EXPECT_TRUE(in().key_down(Key::R));
    step();
    EXPECT_FALSE(in().key_down(Key::R));
    EXPECT_TRUE(in().key(Key::R));
}

TEST_F(InputWorldTest, ConsoleInjectsKeysPointerAndAxes) {
    // One command gives a whole tap over two frames: the press lands on the first step and the
    // release on the second, with no key-up line needed.
    run("key R");
    step();
    EXPECT_TRUE(in().key_down(Key::R));
    EXPECT_TRUE(in().any_key_down());
    step();
    EXPECT_TRUE(in().key_up(Key::R));
    EXPECT_FALSE(in().key(Key::R));

    run("key-down LeftShift");
    step(3);
    EXPECT_TRUE(in().key("LeftShift"));
    run("key-up LeftShift");
    step();
    EXPECT_TRUE(in().key_up("LeftShift"));

    // The pointer commands act as touch id 0, as the touch(0) check below shows, so they take the
    // same path as a finger and not that of the mouse.
    run("press 100 200");
    step();
    EXPECT_TRUE(in().pointer_down());
    EXPECT_EQ(in().pointer_position(), (Vec2{100, 200}));
    run("pointer 150 250");
    step();
    EXPECT_EQ(in().touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(in().pointer_position(), (Vec2{150, 250}));
    run("release 150 250");
    step();
    EXPECT_TRUE(in().pointer_up());

    // An axis name may contain a space, so the value is the last word and the name is what stands
    // before it.
    run("axis Mouse X 2.5");
    run("axis Horizontal -1");
    step();
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 2.5f);
    EXPECT_FLOAT_EQ(in().axis("Horizontal"), -1);

    // Missing arguments, unknown names and text where a number belongs raise DataError, so a
    // broken script line stops there instead of injecting something else.
    const char* bad[] = {"key",           "key NoSuchKey",   "key-down",        "press 1",
                         "press one two", "axis Sideways 1", "axis Horizontal", "click Nowhere"};
    for (const char* line : bad) EXPECT_THROW(run(line), engine::DataError) << line;
}

// With anchors and pivot at (0, 0), Play covers x 100 to 300 and y 100 to 180. Cover stretches
// over the whole canvas and comes after Play among the siblings, so once activated it is on top
// and receives the pointer first.
const char* menu_scene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "ClickProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [0, 0],
                                             "pivot": [0, 0], "anchored_position": [100, 100],
                                             "size_delta": [200, 80]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"on_click": [
           {"target": "Probe", "type": "ClickProbe", "operation": "count"}]}}]},
     {"name": "Cover", "active": false, "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                             "size_delta": [0, 0]}},
        {"type": "Image"}]}]}]})";

TEST_F(InputWorldTest, ClickPressesARealButtonThroughThePointer) {
    load_text(menu_scene);
    int& clicks = component<ClickProbe>("Probe").clicks;
    // The click command carries out press and release with the frames they need, so the count is
    // already up when it returns, without a step() here.
    run("click Canvas/Play");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(in().pointer_held());

    // Covered by a full-screen image, the click lands on the cover instead.
    object("Canvas/Cover").set_active(true);
    run("click Canvas/Play");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(logged("the pointer landed on \"Canvas/Cover\""));

    // An inactive element cannot be clicked.
    object("Canvas/Play").set_active(false);
    // An element that exists but is inactive is a failed expectation, whereas an unknown path, as
    // in "click Nowhere", is a DataError.
    EXPECT_THROW(run("click Canvas/Play"), engine::ExpectationFailed);
}

TEST_F(InputWorldTest, InjectedTouchesRouteToTheInterface) {
    load_text(menu_scene);
    int& clicks = component<ClickProbe>("Probe").clicks;
    run("press 150 120");
    step();
    run("release 150 120");
    step();
    EXPECT_EQ(clicks, 1);

    // A click needs press and release on the same element. (150, 120) is inside Play but (600,
    // 600) is not, so the count stays at 1.
    run("press 150 120");
    step();
    run("pointer 600 600");  // dragged off the button before letting go
    step();
    run("release 600 600");
    step();
    EXPECT_EQ(clicks, 1);
}

// Look fills the right half, x 640 to 1280 over the full height. Fire hangs from its lower right
// corner: the right edge is 1280 - 50 = 1230 and the size 100, so it covers x 1130 to 1230 and y
// 50 to 150, with its centre at (1180, 100). As a child of Look it lies on top and takes touches
// there first.
const char* controls_scene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
   "children": [
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [0, 0],
                                             "anchored_position": [200, 200],
                                             "size_delta": [200, 200]}},
        {"type": "Image"},
        {"type": "TouchStick", "fields": {"dead_zone": 0.1, "knob": "Canvas/Stick/Knob"}}],
      "children": [{"name": "Knob", "components": [
        {"type": "RectTransform", "fields": {"size_delta": [40, 40]}}]}]},
     {"name": "Look", "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0.5, 0], "anchor_max": [1, 1],
                                             "pivot": [0, 0], "size_delta": [0, 0]}},
        {"type": "Image"},
        {"type": "TouchLookPad", "fields": {"sensitivity": 0.5}}],
      "children": [
        {"name": "Fire", "components": [
           {"type": "RectTransform", "fields": {"anchor_min": [1, 0], "anchor_max": [1, 0],
                                                "pivot": [1, 0], "anchored_position": [-50, 50],
                                                "size_delta": [100, 100]}},
           {"type": "Image"},
           {"type": "TouchButton", "fields": {"button": "fire"}}]}]}]}]})";

TEST_F(InputWorldTest, OnScreenControlsFollowTheirOwnTouches) {
    load_text(controls_scene);
    auto& controls = world->service<TouchControls>();
    auto& stick = component<TouchStick>("Canvas/Stick");
    auto& knob = component<engine::RectTransform>("Canvas/Stick/Knob");

    // One finger on the stick, right of its centre (200, 200) by half its radius (100).
    in().touch_event(1, TouchPhase::Began, {250, 200});
    step();
    EXPECT_TRUE(stick.held);
    EXPECT_NEAR(controls.stick().x, 0.5f, 1e-4f);
    EXPECT_NEAR(controls.stick().y, 0, 1e-4f);
    EXPECT_NEAR(knob.anchored_position.x, 50, 1e-3f);

    // A second finger on the look pad while the first holds the stick.
    in().touch_event(2, TouchPhase::Began, {900, 400});
    step();
    // The offset (0, 300) over the radius 100 is (0, 3), cut to (0, 1). The finger has left the
    // stick's rectangle but still drives it, since a control keeps the touch that began on it.
    in().touch_event(1, TouchPhase::Moved, {200, 500});  // far above: clamped to length 1
    // The finger moves by (40, -20), and the sensitivity of 0.5 makes that (20, -10).
    in().touch_event(2, TouchPhase::Moved, {940, 380});
    step();
    EXPECT_NEAR(controls.stick().x, 0, 1e-4f);
    EXPECT_NEAR(controls.stick().y, 1, 1e-4f);
    EXPECT_NEAR(controls.look_delta().x, 20, 1e-4f);
    EXPECT_NEAR(controls.look_delta().y, -10, 1e-4f);
    step();
    EXPECT_EQ(controls.look_delta(), Vec2{}) << "the look delta lasts one frame";

    // Inside the dead zone the stick reads zero.
    in().touch_event(1, TouchPhase::Moved, {205, 200});
    step();
    EXPECT_EQ(controls.stick(), Vec2{});

    // The fire button (on top of the look pad) takes a third finger.
    in().touch_event(3, TouchPhase::Began, {1180, 100});
    step();
    // A slot is a number standing for the button name. Both forms must report the same state, and
    // the slot must stay the same between frames so that callers can keep it.
    const int fire = controls.button_slot("fire");
    EXPECT_TRUE(controls.button_down("fire"));
    EXPECT_TRUE(controls.button_held("fire"));
    EXPECT_TRUE(controls.button_down(fire));
    EXPECT_TRUE(controls.button_held(fire));
    EXPECT_TRUE(in().any_key_down());
    step();
    EXPECT_FALSE(controls.button_down("fire"));
    EXPECT_TRUE(controls.button_held("fire"));
    EXPECT_FALSE(controls.button_down(fire));
    EXPECT_TRUE(controls.button_held(fire));
    EXPECT_EQ(controls.button_slot("fire"), fire);
    in().touch_event(3, TouchPhase::Ended, {1180, 100});
    in().touch_event(1, TouchPhase::Ended, {205, 200});
    step();
    EXPECT_TRUE(controls.button_up("fire"));
    EXPECT_FALSE(controls.button_held("fire"));
    EXPECT_FALSE(stick.held);
    EXPECT_EQ(stick.value, Vec2{});
    EXPECT_EQ(knob.anchored_position, Vec2{});
    EXPECT_FALSE(controls.button_held("reload")) << "no reload button in this scene";
    // Asking for a name without a button still gives a usable slot. It reads as not held and
    // differs from fire's, so the two cannot be confused.
    EXPECT_FALSE(controls.button_held(controls.button_slot("reload")));
    EXPECT_NE(controls.button_slot("reload"), fire);

    // A touch that begins off the controls and slides onto them takes nothing.
    in().touch_event(4, TouchPhase::Began, {600, 650});
    step();
    in().touch_event(4, TouchPhase::Moved, {200, 200});
    step();
    EXPECT_FALSE(stick.held);

    // Hiding the controls lets go of them.
    in().touch_event(5, TouchPhase::Began, {1180, 100});
    step();
    EXPECT_TRUE(controls.button_held("fire"));
    object("Canvas").set_active(false);
    // There is no step() in between: the button is let go during deactivation itself. Waiting for
    // the next frame would leave a hidden button held.
    EXPECT_FALSE(controls.button_held("fire"));
}

}  // namespace

namespace platform::input {
namespace {

TEST(InputTouchCap, ThousandsOfDistinctTouchIdsKeepAScreenfulOfTouches) {
    Input& in = Input::instance();
    in.reset();
    // None of these touches ends, so the table fills up. The earliest ids are kept and later ones
    // dropped, so touch 1 survives and touch 5000 is not found; evicting old touches instead would
    // cut off fingers still down.
    for (int id = 1; id <= 5000; ++id) in.touch_event(id, TouchPhase::Began, {float(id % 100), 1});
    in.latch();
    EXPECT_EQ(in.touches().size(), 16u);  // as many as a screen reports
    EXPECT_NE(in.touch(1), nullptr);
    EXPECT_EQ(in.touch(5000), nullptr);
    in.touch_event(1, TouchPhase::Ended, {0, 0});
    in.latch();
    // The first latch reports the end and the touch still takes up its place; the second one frees
    // it.
    in.latch();  // the ended touch is gone: room for a new one
    in.touch_event(7000, TouchPhase::Began, {0, 0});
    in.latch();
    EXPECT_NE(in.touch(7000), nullptr);
    // A plain TEST has no fixture to clean up, and 15 touches are still down besides the new one.
    in.reset();
}

}  // namespace
}  // namespace platform::input
