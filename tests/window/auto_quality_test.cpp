// The "auto" render quality against a fake clock: frames of a given work time
// fed at a given rate, and the level they lead to.
#include "app/window/auto_quality.h"

#include <gtest/gtest.h>

namespace {

using app::window::AutoQuality;

constexpr double target = 1.0 / 60.0;

// Feeds `seconds` of frames, each taking `work` and spaced by max(work, target),
// from `now` on; returns the time reached.
double run(AutoQuality& q, double now, double seconds, double work) {
    double step = work > target ? work : target;
    for (double end = now + seconds; now < end;) {
        now += step;
        q.observe(now, work, target);
    }
    return now;
}

TEST(AutoQuality, StartsAtTheTopAndStaysWhileTheTargetHolds) {
    AutoQuality q;
    q.restart(0);
    EXPECT_EQ(q.level(), 5);
    run(q, 0, 30, target * 0.9);
    EXPECT_EQ(q.level(), 5);
}

TEST(AutoQuality, StepsDownAfterAboutTwoSlowSeconds) {
    struct Case {
        double seconds;
        int level;
    };
    // Half a second settles, then two slow seconds per step.
    for (Case c : {Case{1.5, 5}, Case{2.7, 4}, Case{5.4, 3}, Case{40, 0}}) {
        AutoQuality q;
        q.restart(0);
        run(q, 0, c.seconds, target * 2);
        EXPECT_EQ(q.level(), c.level) << c.seconds << " s";
    }
}

TEST(AutoQuality, OneLongFrameOrABriefStutterChangesNothing) {
    AutoQuality q;
    q.restart(0);
    double now = run(q, 0, 3, target * 0.5);
    now += 2.5;  // a scene load: one frame of 2.5 s
    q.observe(now, 2.5, target);
    now = run(q, now, 1.0, target * 3);  // a second of stutter
    run(q, now, 5, target * 0.5);
    EXPECT_EQ(q.level(), 5);
}

TEST(AutoQuality, StepsBackUpWithHeadroomButWaitsBeforeRetryingALevelThatFailed) {
    AutoQuality q;
    q.restart(0);
    double now = run(q, 0, 2.7, target * 2);
    ASSERT_EQ(q.level(), 4);
    // Plenty of room at once: level 5 failed a moment ago, so it waits its turn.
    now = run(q, now, 10, target * 0.3);
    EXPECT_EQ(q.level(), 4);
    now = run(q, now, 12, target * 0.3);
    EXPECT_EQ(q.level(), 5);
    // Failing again doubles the wait.
    now = run(q, now, 2.7, target * 2);
    ASSERT_EQ(q.level(), 4);
    now = run(q, now, 25, target * 0.3);
    EXPECT_EQ(q.level(), 4);
    run(q, now, 20, target * 0.3);
    EXPECT_EQ(q.level(), 5);
}

TEST(AutoQuality, NoHeadroomNoStepUpAndARestartBeginsAtTheTop) {
    AutoQuality q;
    q.restart(0, 3);
    EXPECT_EQ(q.level(), 3);
    double now = run(q, 0, 2.7, target * 2);
    ASSERT_EQ(q.level(), 2);
    now = run(q, now, 60, target * 0.8);  // holds the target, but no room for more
    EXPECT_EQ(q.level(), 2);
    q.restart(now);
    EXPECT_EQ(q.level(), 5);
}

}  // namespace
