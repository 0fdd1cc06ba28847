// The touch controls draw only while touches are the input in use: hidden in a
// mouse or gamepad game, shown from a touch on, hidden again by the mouse or the
// gamepad; they take touches all along.
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/touch_controls_shown.h"
#include "game_fixture.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"

namespace game::testing {
namespace {

using platform::input::Input;
using platform::input::Key;
using platform::input::PadAxis;
using platform::input::PadButton;
using platform::input::TouchPhase;

// The tests compare two views of the same state: what the component reports through shown() and
// the alpha the controls are really drawn with.
class TouchControlsShownTest : public GameTest {
protected:
    void SetUp() override {
        load_scene("GamePlay");
        step(2);
        shown = &component<TouchControlsShown>("Canvas/GP_Buttons");
    }
    // Input is a single shared instance and the input in use outlives a scene, so a touch left in
    // it would show the controls at the start of the next test.
    void TearDown() override { Input::instance().reset(); }
    // The finger goes down and up in separate frames, so that at least one frame sees it held; two
    // more let the change reach the controls.
    void tap() {
        Input::instance().touch_event(1, TouchPhase::Began, {640, 360});
        step();
        Input::instance().touch_event(1, TouchPhase::Ended, {640, 360});
        step(2);
    }
    // The pause button sits under the same parent as the hidden controls yet must stay at 1, so
    // hiding the whole parent would fail here.
    void expect_controls(float alpha) {
        for (const char* c : controls)
            EXPECT_FLOAT_EQ(engine::CanvasGroup::effective_alpha(object(c)), alpha) << c;
        // The pause button works with the mouse too: always shown.
        EXPECT_FLOAT_EQ(engine::CanvasGroup::effective_alpha(object("Canvas/GP_Buttons/Pause")), 1);
    }

    // Paths in the GamePlay scene. A control renamed there has to be renamed here, and a new one
    // is checked only once it is listed.
    static constexpr const char* controls[] = {
        "Canvas/GP_Buttons/MoveStick", "Canvas/GP_Buttons/Fire",   "Canvas/GP_Buttons/Reload",
        "Canvas/GP_Buttons/Jump",      "Canvas/GP_Buttons/Crouch", "Canvas/GP_Buttons/Switch",
        "Canvas/GP_Buttons/KnifeButton", "Canvas/GP_Buttons/Menu"};
    // Belongs to the scene loaded in SetUp; it must not be used after another load.
    TouchControlsShown* shown = nullptr;
};

TEST_F(TouchControlsShownTest, HiddenUntilATouchThenShown) {
    expect_controls(0);
    // Keys are no reason to show or hide them.
    Input::instance().key_event(Key::W, true);
    // The key is held through all ten frames, and is released only after the tap, so both the
    // press and the release are tried against each state.
    step(10);
    EXPECT_FALSE(shown->shown());
    expect_controls(0);
    tap();
    EXPECT_TRUE(shown->shown());
    expect_controls(1);
    Input::instance().key_event(Key::W, false);
    step(3);
    expect_controls(1);
}

TEST_F(TouchControlsShownTest, TheMouseOrTheGamepadHidesThemAgain) {
    struct Case {
        const char* name;
        // Receives the input as an argument and runs after the tap, so each row acts on controls
        // that are already showing.
        void (*use)(Input&);
        bool hides;
    };
    // The rows come in pairs around a threshold: a motion of 30 counts as use and one of (1, 1)
    // does not, a stick at 0.9 does and one resting at 0.1 does not. A warp moves the pointer
    // without the player's hand, so it does not count either.
    const Case cases[] = {
        {"mouse moved", [](Input& in) { in.mouse_motion({30, 0}); }, true},
        {"mouse nudged", [](Input& in) { in.mouse_motion({1, 1}); }, false},
        {"pointer put at the centre", [](Input& in) { in.mouse_warped({20, 700}); }, false},
        {"mouse button",
         [](Input& in) {
             // Press and release both arrive before the next frame, so a click shorter than a
             // frame has to count as well.
             in.key_event(Key::Mouse1, true);
             in.key_event(Key::Mouse1, false, true);
         },
         true},
        {"gamepad button",
         [](Input& in) {
             in.gamepad().set_connected(true);
             in.gamepad().set_button(PadButton::X, true);
             in.gamepad().set_button(PadButton::X, false, true);
         },
         true},
        {"gamepad stick",
         [](Input& in) {
             in.gamepad().set_connected(true);
             in.gamepad().set_axis(PadAxis::RightX, 0.9f);
         },
         true},
        {"gamepad stick resting",
         [](Input& in) {
             in.gamepad().set_connected(true);
             in.gamepad().set_axis(PadAxis::RightX, 0.1f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stick keeps its last value between rows. Left at 0.9, it would hide the controls
        // again right after the tap.
        Input::instance().gamepad().set_axis(PadAxis::RightX, 0);
        tap();
        // Without this a row that expects hiding could pass on controls the row before had already
        // hidden.
        ASSERT_TRUE(shown->shown());
        c.use(Input::instance());
        step(3);
        EXPECT_EQ(shown->shown(), !c.hides);
        expect_controls(c.hides ? 0.0f : 1.0f);
    }
}

TEST_F(TouchControlsShownTest, TheInputInUseOutlivesTheScene) {
    tap();
    // The new scene gets no touch of its own, so the controls can only be showing because of the
    // tap made in the old one.
    load_scene("GamePlay");
    step(2);
    expect_controls(1);
}

TEST_F(TouchControlsShownTest, HiddenControlsStillTakeTouches) {
    auto& fire = component<platform::input::TouchButton>("Canvas/GP_Buttons/Fire");
    // The touch is aimed at the button's own rectangle, so the test follows the layout. No tap
    // comes first: the controls are still hidden when the finger lands.
    engine::Vec2 at = component<engine::RectTransform>("Canvas/GP_Buttons/Fire").world_center();
    Input::instance().touch_event(2, TouchPhase::Began, at);
    step();
    EXPECT_TRUE(fire.held);
    Input::instance().touch_event(2, TouchPhase::Ended, at);
    step();
}

}  // namespace
}  // namespace game::testing
