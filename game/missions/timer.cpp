/*
 * Advances a clock by the frame's time step and rewrites four digit labels after each step. A
 * reset before the first frame picks the start value from the direction. After that, each frame
 * tests the limit, moves the value and hands it to the display routine, which clamps or rejects
 * what it prints without touching the stored clock. Once the limit is reached nothing more is
 * written, so the last text stays until a reset sets the clock going again.
 */
#include "game/missions/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace game {

ENGINE_TYPE(Timer, "Timer") {
    t.field("timerDuration", &Timer::timerDuration);
    t.field("countDown", &Timer::countDown);
    t.field("timer", &Timer::timer);
    t.field("firstMinute", &Timer::firstMinute);
    t.field("secondMinute", &Timer::secondMinute);
    t.field("separator", &Timer::separator);
    t.field("firstSecond", &Timer::firstSecond);
    t.field("secondSecond", &Timer::secondSecond);
    t.field("flashTimer", &Timer::flashTimer);
    t.field("flashDuration", &Timer::flashDuration);
    t.operation("ResetTimer", &Timer::ResetTimer);
    t.operation("SetTextDisplay", &Timer::SetTextDisplay);
    t.operation("UpdateTimerDisplay", &Timer::UpdateTimerDisplay);
    t.operation("ErrorDisplay", &Timer::ErrorDisplay);
}

namespace {

constexpr float max_displayable_seconds = 3660.0f;

engine::Label& label(const engine::Ref<engine::Label>& ref, const char* field) {
    return engine::require(ref.get(), field);
}

void set_char(const engine::Ref<engine::Label>& ref, const char* field, char c) {
    // One character fits the string's own buffer: no allocation per tick.
    label(ref, field).text.assign(1, c);
}

}  // namespace

void Timer::on_before_first_frame() {
    ResetTimer();
}

void Timer::ResetTimer() {
    timer = countDown ? timerDuration : 0.0f;
    SetTextDisplay(true);
}

void Timer::SetTextDisplay(bool enabled) {
    label(firstMinute, "Timer.firstMinute").set_enabled(enabled);
    label(secondMinute, "Timer.secondMinute").set_enabled(enabled);
    label(separator, "Timer.separator").set_enabled(enabled);
    label(firstSecond, "Timer.firstSecond").set_enabled(enabled);
    label(secondSecond, "Timer.secondSecond").set_enabled(enabled);
}

void Timer::on_frame() {
    float value = timer;
    if (countDown) {
        // The negated test also stops the clock on a value that is not a number, since every
        // comparison with one is false.
        if (!(value > 0.0f)) return;
        value -= world().time.delta;
    } else {
        if (!(value < timerDuration)) return;
        value += world().time.delta;
    }
    // Stored unclamped: from 0.01 s, a 0.016 s step leaves -0.006. That prints as zero, and the
    // next frame's test stops the clock.
    timer = value;
    UpdateTimerDisplay(value);
}

void Timer::UpdateTimerDisplay(float time) {
    if (!(time >= 0.0f)) time = 0.0f;  // below 0 (or not a number) reads as 0
    if (time > max_displayable_seconds) {
        engine::Log::error("Timer cannot display values above 3660 seconds");
        ErrorDisplay();
        return;
    }
    // Fractions are dropped: 125.7 gives 2 minutes and 5 seconds, so digits holds "0205". A
    // countdown therefore reads 00:00 throughout its last second.
    const double value = time;
    const int minutes = int(std::floor(value / 60.0));
    const int seconds = int(std::floor(std::fmod(value, 60.0)));
    char digits[24];
    std::snprintf(digits, sizeof digits, "%02d%02d", minutes, seconds);
    set_char(firstMinute, "Timer.firstMinute", digits[0]);
    set_char(secondMinute, "Timer.secondMinute", digits[1]);
    set_char(firstSecond, "Timer.firstSecond", digits[2]);
    set_char(secondSecond, "Timer.secondSecond", digits[3]);
}

// The separator keeps its text here, as it does in the normal display.
void Timer::ErrorDisplay() {
    set_char(firstMinute, "Timer.firstMinute", '8');
    set_char(secondMinute, "Timer.secondMinute", '8');
    set_char(firstSecond, "Timer.firstSecond", '8');
    set_char(secondSecond, "Timer.secondSecond", '8');
}

}  // namespace game
