// The gamepad: latched edges like keys', axis clamping, the connected flag, the
// console commands and any_key_down on a button press.
#include "platform/input/gamepad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/console/console.h"
#include "platform/input/input.h"
#include "support/fixture.h"

namespace {

using platform::input::Gamepad;
using platform::input::Input;
using platform::input::PadAxis;
using platform::input::PadButton;

// down and up are edges seen since the previous latch, held is the state after the last change.
// They are independent of each other: a held button released and pressed again before one latch
// reports all three as true.
struct Edges {
    bool down, held, up;
};

// What a button reports at each latch after a script of changes before it.
TEST(Gamepad, ButtonEdgesAreExactForTheFrame) {
    // An empty list of changes still ends in a latch, which clears the edges but keeps the held
    // state. That is how the tables check that an edge lasts one latch.
    struct Step {
        std::vector<bool> changes;  // set_button values before this latch
        Edges expect;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"press, hold, release",
         {{{true}, {true, true, false}}, {{}, {false, true, false}}, {{false}, {false, false, true}}}},
        {"press and release between latches",
         {{{true, false}, {true, false, true}}, {{}, {false, false, false}}}},
        {"release and press again while held",
         {{{true}, {true, true, false}}, {{false, true}, {true, true, true}}}},
        {"a held button set down again is not a new press",
         {{{true}, {true, true, false}}, {{true}, {false, true, false}}}},
        {"a release of a button not held is nothing",
         {{{false}, {false, false, false}}}},
    };
    for (const Case& c : cases) {
        // A new pad for each case, so no button stays held from the case before; n counts the
        // latches to place a failure.
        Gamepad pad;
        int n = 0;
        for (const Step& s : c.steps) {
            for (bool v : s.changes) pad.set_button(PadButton::X, v);
            pad.latch();
            EXPECT_EQ(pad.button_down(PadButton::X), s.expect.down) << c.what << " @" << n;
            EXPECT_EQ(pad.button(PadButton::X), s.expect.held) << c.what << " @" << n;
            EXPECT_EQ(pad.button_up(PadButton::X), s.expect.up) << c.what << " @" << n;
            // X is the one button fed here, so the pad-wide answer has to equal X's own down edge.
            // Holding X does not count.
            EXPECT_EQ(pad.any_button_down(), s.expect.down) << c.what << " @" << n;
            EXPECT_FALSE(pad.button(PadButton::A)) << c.what;
            ++n;
        }
    }
}

TEST(Gamepad, ALaterChangeLandsOneLatchLater) {
    Gamepad pad;
    pad.set_button(PadButton::A, true);
    // The third argument puts the change off by one latch. Without it both changes would land
    // together and held would read false after the first latch, as in the "press and release
    // between latches" case above.
    pad.set_button(PadButton::A, false, true);
    pad.latch();
    EXPECT_TRUE(pad.button_down(PadButton::A));
    EXPECT_TRUE(pad.button(PadButton::A));
    pad.latch();
    EXPECT_TRUE(pad.button_up(PadButton::A));
    EXPECT_FALSE(pad.button(PadButton::A));
    pad.latch();
    EXPECT_FALSE(pad.button_up(PadButton::A));
}

TEST(Gamepad, AxesClampHoldAndLatchWithTheConnection) {
    struct Case {
        PadAxis axis;
        float set, read;
    };
    // Sticks clamp to -1..1 and triggers to 0..1, so -0.5 survives on RightY but reads 0 on
    // TriggerLeft. Not-a-number reads as 0; comparisons with it are false, so a plain range check
    // would not catch it.
    const Case cases[] = {{PadAxis::LeftX, 0.3f, 0.3f},        {PadAxis::LeftY, -2.0f, -1.0f},
                          {PadAxis::RightX, 5.0f, 1.0f},       {PadAxis::RightY, -0.5f, -0.5f},
                          {PadAxis::TriggerLeft, -0.5f, 0.0f}, {PadAxis::TriggerRight, 1.5f, 1.0f},
                          {PadAxis::LeftX, std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        Gamepad pad;
        pad.set_connected(true);
        pad.set_axis(c.axis, c.set);
        EXPECT_FALSE(pad.connected()) << "nothing changes before the latch";
        EXPECT_FLOAT_EQ(pad.axis(c.axis), 0.0f);
        pad.latch();
        EXPECT_TRUE(pad.connected());
        EXPECT_FLOAT_EQ(pad.axis(c.axis), c.read) << c.set;
        // A latch with no new value leaves the axis as it was, unlike a button edge, which the
        // next latch clears.
        pad.latch();
        EXPECT_FLOAT_EQ(pad.axis(c.axis), c.read) << "held until set again";
        pad.set_connected(false);
        pad.latch();
        EXPECT_FALSE(pad.connected());
    }
    // This pad is never connected, yet its axes read normally: the connected flag does not gate
    // the values. LeftX gives the stick's x and LeftY its y.
    Gamepad pad;
    pad.set_axis(PadAxis::LeftX, 0.25f);
    pad.set_axis(PadAxis::LeftY, 0.75f);
    pad.latch();
    EXPECT_EQ(pad.left_stick(), (engine::Vec2{0.25f, 0.75f}));
}

TEST(Gamepad, NamesRoundTripIgnoringCase) {
    // The casts rely on the enum values running from 0 to the count without gaps; a new value
    // needs a name that maps back to it.
    for (int i = 0; i < platform::input::pad_button_count; ++i)
        EXPECT_EQ(platform::input::pad_button_from_name(pad_button_name(PadButton(i))),
                  PadButton(i));
    for (int i = 0; i < platform::input::pad_axis_count; ++i)
        EXPECT_EQ(platform::input::pad_axis_from_name(pad_axis_name(PadAxis(i))), PadAxis(i));
    EXPECT_EQ(platform::input::pad_button_from_name("dpadup"), PadButton::DpadUp);
    EXPECT_EQ(platform::input::pad_axis_from_name("triggerright"), PadAxis::TriggerRight);
    // An unknown name gives a result that tests false rather than a default button, so it cannot
    // be mistaken for a real one.
    EXPECT_FALSE(platform::input::pad_button_from_name("Guide"));
    EXPECT_FALSE(platform::input::pad_axis_from_name("LeftZ"));
}

// Drives the shared Input through console lines and world frames. The instance outlives each
// world, so it is reset on both sides of a test to keep held buttons and axes from leaking into
// the next.
class GamepadWorldTest : public engine::testing::WorldTest {
protected:
    GamepadWorldTest() : console(*world) { Input::instance().reset(); }
    ~GamepadWorldTest() override { Input::instance().reset(); }
    const Gamepad& pad() { return Input::instance().gamepad(); }
    void run(const std::string& line) { console.execute(line); }
    engine::Console console;
};

TEST_F(GamepadWorldTest, ConsoleDrivesThePadThroughTheLatch) {
    run("pad-connect true");
    run("pad-axis LeftY 0.8");
    run("pad-axis TriggerRight 3");
    EXPECT_FALSE(pad().connected());
    step();
    EXPECT_TRUE(pad().connected());
    EXPECT_FLOAT_EQ(pad().axis(PadAxis::LeftY), 0.8f);
    EXPECT_FLOAT_EQ(pad().axis(PadAxis::TriggerRight), 1.0f);
    // Neither connecting nor moving an axis counts as a key going down; the button press below
    // does.
    EXPECT_FALSE(Input::instance().any_key_down());

    // One line makes a whole tap: the press lands on the next frame and the release on the one
    // after, so each edge is seen in a frame of its own.
    run("pad-button A");
    step();
    EXPECT_TRUE(pad().button_down(PadButton::A));
    EXPECT_TRUE(Input::instance().any_key_down());
    step();
    EXPECT_TRUE(pad().button_up(PadButton::A));
    EXPECT_FALSE(pad().button(PadButton::A));
    EXPECT_FALSE(Input::instance().any_key_down());

    run("pad-button-down rightshoulder");
    // The down edge falls on the first of the three frames, so by the third just the held state is
    // left.
    step(3);
    EXPECT_TRUE(pad().button(PadButton::RightShoulder));
    EXPECT_FALSE(pad().button_down(PadButton::RightShoulder));
    run("pad-button-up RightShoulder");
    step();
    EXPECT_TRUE(pad().button_up(PadButton::RightShoulder));
    EXPECT_FLOAT_EQ(pad().axis(PadAxis::LeftY), 0.8f) << "axes hold until set again";

    run("pad-connect false");
    step();
    EXPECT_FALSE(pad().connected());

    // Covers missing arguments, a word that is not a boolean, an unknown axis or button and a
    // value that is not a number. Each has to throw a DataError out of execute.
    const char* bad[] = {"pad-connect",      "pad-connect maybe",  "pad-axis LeftY",
                         "pad-axis Up 1",    "pad-axis LeftY far", "pad-button",
                         "pad-button Guide", "pad-button-down",    "pad-button-up Nope"};
    for (const char* line : bad) EXPECT_THROW(run(line), engine::DataError) << line;
}

}  // namespace
