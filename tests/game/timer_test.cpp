/*
 * Runs a Timer against a small scene built from JSON text and reads the outcome from five labels,
 * the timer's own value and the log. start() loads the scene with optional extra Timer fields,
 * stepping frames drives the reset and the ticks, and shown() joins the label texts for
 * comparison. Nothing is reset or drawn until the first step, so a test that needs a running clock
 * steps after start(). Frames last 1/60 second, which is why the time bounds allow about one
 * frame.
 */
#include "game/missions/timer.h"

#include <string>

#include "engine/ui/label.h"
#include "game_fixture.h"

namespace game::testing {
namespace {

// Holds the Timer of the latest start(); a test may call start() several times, and each call
// points timer at the newly loaded component.
class TimerTest : public GameTest {
protected:
    // A clock with its five labels, all disabled and showing "-" (the separator ":").
    void start(const std::string& fields = "") {
        // Labels begin disabled and with a placeholder text, so a test can tell being switched on
        // apart from being written.
        auto label = [](const char* name, const char* text) {
            return std::string(R"({"name": ")") + name +
                   R"(", "components": [{"type": "Label", "enabled": false, "fields": {"text": ")" +
                   text + R"("}}]})";
        };
        load_text(R"({"objects": [
          {"name": "Clock", "children": [)" +
                  label("M1", "-") + "," + label("M2", "-") + "," + label("Sep", ":") + "," +
                  label("S1", "-") + "," + label("S2", "-") + R"(]},
          {"name": "Mission", "components": [{"type": "Timer", "fields": {
             "firstMinute": "Clock/M1", "secondMinute": "Clock/M2", "separator": "Clock/Sep",
             "firstSecond": "Clock/S1", "secondSecond": "Clock/S2")" +
                  (fields.empty() ? "" : ", " + fields) + R"(}}]}
        ]})");
        timer = &component<Timer>("Mission");
    }
    engine::Label& label(const char* name) {
        return component<engine::Label>(std::string("Clock/") + name);
    }
    // The four digits and the separator: "MM:SS".
    std::string shown() {
        return label("M1").text + label("M2").text + label("Sep").text + label("S1").text +
               label("S2").text;
    }
    Timer* timer = nullptr;
};

TEST_F(TimerTest, TheDefaultClockCountsDownFromThreeMinutesAndStopsAtZero) {
    start();
    EXPECT_FLOAT_EQ(timer->timerDuration, 180.0f);
    EXPECT_TRUE(timer->countDown);
    // One tick leaves 180 - 1/60, about 179.98 seconds, and fractions are cut off, hence 02:59 and
    // not 03:00.
    step();  // the reset and the first tick, in the same frame
    EXPECT_EQ(shown(), "02:59");
    for (const char* name : {"M1", "M2", "Sep", "S1", "S2"}) EXPECT_TRUE(label(name).enabled());
    step_seconds(59.9);
    EXPECT_EQ(shown(), "02:00");
    step_seconds(120.1);
    EXPECT_EQ(shown(), "00:00");
    // The last tick may pass zero by up to one frame, because the value is not clamped; the
    // display still reads 00:00.
    EXPECT_LE(timer->timer, 0.0f);
    EXPECT_GT(timer->timer, -1.0f / 60.0f - 1e-4f);
    float stopped = timer->timer;
    step_seconds(5);
    EXPECT_EQ(timer->timer, stopped);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_FALSE(logged_fault());
}

TEST_F(TimerTest, DigitsOfAClockValue) {
    start();
    step();
    struct Case {
        float value;
        const char* shown;
    };
    // Seconds are truncated, not rounded: 125.7 is 2 minutes with 5.7 left, so 02:05. Negative
    // values show as zero, and 3660 itself is still in range as 61:00.
    const Case cases[] = {
        {3660.0f, "61:00"}, {3659.5f, "60:59"}, {59.99f, "00:59"}, {60.0f, "01:00"},
        {0.0f, "00:00"},    {-5.0f, "00:00"},   {125.7f, "02:05"}, {599.999f, "09:59"},
        {3600.0f, "60:00"}, {0.5f, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        timer->UpdateTimerDisplay(c.value);
        EXPECT_EQ(shown(), c.shown);
    }
    EXPECT_FALSE(logged("Timer cannot display"));
    for (float above : {3660.01f, 3661.0f, 100000.0f}) {
        SCOPED_TRACE(above);
        log.clear();
        // Writing a valid value first replaces the 88:88 of the previous pass, so the pattern
        // checked below must come from this call.
        timer->UpdateTimerDisplay(12.0f);
        timer->UpdateTimerDisplay(above);
        EXPECT_EQ(shown(), "88:88");
        EXPECT_TRUE(log.contains(engine::LogLevel::error,
                                 "Timer cannot display values above 3660 seconds"));
    }
}

TEST_F(TimerTest, ACountdownFromAboveTheRangeShowsTheErrorPatternEachFrameUntilItFits) {
    start(R"("timerDuration": 3662)");
    step();
    EXPECT_EQ(shown(), "88:88");
    // About 3661.98 - 1.9 = 3660.08, still above the limit; the next 0.2 seconds bring it to
    // 3659.88, which fits as 60:59.
    step_seconds(1.9);
    EXPECT_EQ(shown(), "88:88");
    step_seconds(0.2);
    EXPECT_EQ(shown(), "60:59");
    // One line a frame while above: two seconds of 60 frames.
    size_t lines = logged_count("Timer cannot display values above 3660 seconds");
    // Tick 120 lands almost exactly on 3660, where float rounding decides whether it still logs,
    // so the count has a margin of one.
    EXPECT_GE(lines, 119u);
    EXPECT_LE(lines, 121u);
}

TEST_F(TimerTest, CountingUpRunsFromZeroToTheDurationAndStops) {
    start(R"("timerDuration": 90, "countDown": false)");
    step();
    EXPECT_EQ(shown(), "00:00");
    step_seconds(30);
    EXPECT_EQ(shown(), "00:30");
    // 30 + 70 seconds would pass the duration, so 01:30 shows that counting stopped at 90.
    step_seconds(70);
    EXPECT_EQ(shown(), "01:30");
    EXPECT_GE(timer->timer, 90.0f);
    EXPECT_LT(timer->timer, 90.0f + 1.0f / 60.0f + 1e-3f);
}

TEST_F(TimerTest, AZeroDurationNeverTicksAndTheLabelsKeepTheirSceneText) {
    const char* fields[] = {R"("timerDuration": 0, "countDown": false)", R"("timerDuration": 0)",
                            R"("timerDuration": -3)"};
    for (const char* f : fields) {
        SCOPED_TRACE(f);
        start(f);
        step_seconds(2);
        EXPECT_EQ(shown(), "--:--");
        // The reset still switches the labels on; just the writing of digits is left out.
        EXPECT_TRUE(label("M1").enabled());
    }
}

TEST_F(TimerTest, TheClockFollowsScaledTimeAndResetRestartsIt) {
    start();
    step_seconds(10);
    EXPECT_EQ(shown(), "02:50");
    // Frames keep running at scale zero, but they add no time to the clock.
    world->time.time_scale = 0.0f;
    step_seconds(10);
    EXPECT_EQ(shown(), "02:50");
    world->time.time_scale = 1.0f;

    timer->ResetTimer();
    EXPECT_FLOAT_EQ(timer->timer, 180.0f);
    EXPECT_EQ(shown(), "02:50");  // the labels change on the next tick
    step();
    EXPECT_EQ(shown(), "02:59");

    timer->SetTextDisplay(false);
    for (const char* name : {"M1", "M2", "Sep", "S1", "S2"}) EXPECT_FALSE(label(name).enabled());
}

TEST_F(TimerTest, AnUnassignedLabelEndsTheCallAtThatLabel) {
    // Labels are handled in the order M1, M2, Sep, S1, S2, so a null fourth one leaves three done
    // and S2 untouched.
    start(R"("firstSecond": null)");
    step();
    EXPECT_TRUE(
        logged("Fault in Timer on \"Mission\" (before first frame): missing Timer.firstSecond"));
    // The labels before it were switched on; the ones after it were not.
    EXPECT_TRUE(label("Sep").enabled());
    EXPECT_FALSE(label("S2").enabled());
    // Each tick writes the minute digits and stops at the missing label.
    EXPECT_TRUE(logged("Fault in Timer on \"Mission\" (frame): missing Timer.firstSecond"));
    EXPECT_EQ(shown(), "02:--");
}

}  // namespace
}  // namespace game::testing
