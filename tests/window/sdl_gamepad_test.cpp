// SDL game controller readings as the gamepad's axes and buttons.
#include "app/window/sdl_gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using app::window::pad_axis_from_sdl;
using app::window::pad_axis_value;
using app::window::pad_button_from_sdl;
using platform::input::PadAxis;
using platform::input::PadButton;

TEST(SdlGamepad, AxesMapAndScaleWithForwardUp) {
    struct Case {
        int sdl_axis, raw;
        PadAxis axis;
        float value;
    };
    // Readings are divided by 32767, so -32768 would land just beyond -1 and is clamped. SDL's
    // stick y grows downwards, so both y axes change sign: 16384 on the left one becomes about
    // -0.5. Triggers run from 0 to 1, and a small negative reading such as -5 counts as 0.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, PadAxis::LeftX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, PadAxis::LeftX, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, PadAxis::LeftX, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, PadAxis::LeftY, 1.0f},  // pushed forward
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, PadAxis::LeftY, -16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, PadAxis::RightX, -16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, PadAxis::RightY, -1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, PadAxis::TriggerLeft, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, PadAxis::TriggerRight, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -5, PadAxis::TriggerRight, 0.0f},
    };
    for (const Case& c : cases) {
        // Scaling needs the mapped axis, not just the raw number, since the same reading is
        // flipped for a stick's y and floored at 0 for a trigger.
        auto a = pad_axis_from_sdl(c.sdl_axis);
        // This has to be an ASSERT: it ends the test before an empty optional is dereferenced
        // below.
        ASSERT_TRUE(a) << c.sdl_axis;
        EXPECT_EQ(*a, c.axis);
        EXPECT_FLOAT_EQ(pad_axis_value(*a, c.raw), c.value) << c.sdl_axis << " " << c.raw;
    }
    // These two values lie just outside the valid range at either end, -1 and one past the last
    // axis, and must give no axis.
    EXPECT_FALSE(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_INVALID));
    EXPECT_FALSE(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_MAX));
}

TEST(SdlGamepad, ButtonsMapByPositionAndTheRestAreIgnored) {
    const std::pair<int, PadButton> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    // The optional is compared whole, so a button that lost its mapping fails here instead of
    // being dereferenced.
    for (const auto& [sdl, button] : cases) EXPECT_EQ(pad_button_from_sdl(sdl), button) << sdl;
    // Guide and the paddle are real buttons without a `PadButton`, while the last two are SDL's
    // markers around the valid range; all four give an empty result.
    for (int sdl : {int(SDL_CONTROLLER_BUTTON_GUIDE), int(SDL_CONTROLLER_BUTTON_PADDLE1),
                    int(SDL_CONTROLLER_BUTTON_INVALID), int(SDL_CONTROLLER_BUTTON_MAX)})
        EXPECT_FALSE(pad_button_from_sdl(sdl)) << sdl;
}

}  // namespace
