// The touch controls stay faint until the first touch, then draw at full
// strength; they take touches all along.
#include "engine/ui/canvas_group.h"
#include "game/ui/touch_controls_fade.h"
#include "game_fixture.h"
#include "platform/input/input.h"

namespace game::testing {
namespace {

using platform::input::Input;
using platform::input::TouchPhase;

class TouchControlsFadeTest : public GameTest {
protected:
    void SetUp() override {
        Input::instance().reset();
        load_scene("GamePlay");
        step(2);
        fade = &component<TouchControlsFade>("Canvas/GP_Buttons");
    }
    void TearDown() override { Input::instance().reset(); }
    float alpha(const char* path) { return component<engine::CanvasGroup>(path).alpha; }

    TouchControlsFade* fade = nullptr;
};

TEST_F(TouchControlsFadeTest, FaintUntilTheFirstTouchThenFull) {
    const char* controls[] = {"Canvas/GP_Buttons/Fire", "Canvas/GP_Buttons/Reload",
                              "Canvas/GP_Buttons/Switch", "Canvas/GP_Buttons/KnifeButton",
                              "Canvas/GP_Buttons/MoveStick"};
    for (const char* c : controls) EXPECT_FLOAT_EQ(alpha(c), fade->without_touch) << c;
    // The pause button is worked with the mouse too: never faint.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::effective_alpha(object("Canvas/GP_Buttons/Pause")), 1.0f);
    step(10);
    EXPECT_FALSE(fade->touch_seen());
    Input::instance().touch_event(1, TouchPhase::Began, {640, 360});
    step();
    Input::instance().touch_event(1, TouchPhase::Ended, {640, 360});
    step(2);
    EXPECT_TRUE(fade->touch_seen());
    for (const char* c : controls) EXPECT_FLOAT_EQ(alpha(c), 1.0f) << c;
}

}  // namespace
}  // namespace game::testing
