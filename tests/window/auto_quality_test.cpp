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

// The rung a run ended on: the level and the render scale.
struct Rung {
    int level;
    float scale;
};

void expect_rung(const AutoQuality& q, Rung r, double seconds) {
    EXPECT_EQ(q.level(), r.level) << seconds << " s";
    EXPECT_FLOAT_EQ(q.scale(), r.scale) << seconds << " s";
}

TEST(AutoQuality, StartsAtTheTopAndStaysWhileTheTargetHolds) {
    AutoQuality q;
    q.restart(0);
    expect_rung(q, {5, 1.0f}, 0);
    run(q, 0, 30, target * 0.9);
    expect_rung(q, {5, 1.0f}, 30);
}

TEST(AutoQuality, LowersTheScaleBeforeTheLevelOneRungPerTwoSlowSeconds) {
    struct Case {
        double seconds;
        Rung rung;
    };
    // Half a second settles, then two slow seconds per rung; the smallest scale
    // of the lowest level is the floor.
    for (Case c : {Case{1.5, {5, 1.0f}}, Case{2.7, {5, 0.8f}}, Case{5.4, {5, 0.65f}},
                   Case{8.1, {4, 1.0f}}, Case{80, {0, 0.65f}}}) {
        AutoQuality q;
        q.restart(0);
        run(q, 0, c.seconds, target * 2);
        expect_rung(q, c.rung, c.seconds);
    }
}

TEST(AutoQuality, FarTooSlowStepsAWholeLevelDownAtATime) {
    struct Case {
        double seconds;
        Rung rung;
    };
    for (Case c : {Case{2.7, {4, 1.0f}}, Case{8.0, {2, 1.0f}}, Case{14, {0, 1.0f}},
                   Case{16.5, {0, 0.8f}}}) {
        AutoQuality q;
        q.restart(0);
        run(q, 0, c.seconds, target * 3);
        expect_rung(q, c.rung, c.seconds);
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
    expect_rung(q, {5, 1.0f}, now);
}

TEST(AutoQuality, StepsBackUpWithHeadroomButWaitsBeforeRetryingARungThatFailed) {
    AutoQuality q;
    q.restart(0);
    double now = run(q, 0, 2.7, target * 2);
    ASSERT_FLOAT_EQ(q.scale(), 0.8f);
    // Plenty of room at once: the full scale failed a moment ago, so it waits its turn.
    now = run(q, now, 10, target * 0.3);
    expect_rung(q, {5, 0.8f}, now);
    now = run(q, now, 12, target * 0.3);
    expect_rung(q, {5, 1.0f}, now);
    // Failing again doubles the wait.
    now = run(q, now, 2.7, target * 2);
    ASSERT_FLOAT_EQ(q.scale(), 0.8f);
    now = run(q, now, 25, target * 0.3);
    expect_rung(q, {5, 0.8f}, now);
    now = run(q, now, 20, target * 0.3);
    expect_rung(q, {5, 1.0f}, now);
}

TEST(AutoQuality, ALevelIsEnteredFromBelowAtItsSmallestScale) {
    AutoQuality q;
    q.restart(0, 2);
    double now = run(q, 0, 8.1, target * 2);
    ASSERT_EQ(q.level(), 1);
    // Level 2's smallest scale failed at 7.5 s: it is tried again 20 s later.
    now = run(q, now, 22, target * 0.3);
    expect_rung(q, {2, 0.65f}, now);
}

TEST(AutoQuality, NoHeadroomNoStepUpAndARestartBeginsAtTheTop) {
    AutoQuality q;
    q.restart(0, 3);
    expect_rung(q, {3, 1.0f}, 0);
    double now = run(q, 0, 2.7, target * 2);
    expect_rung(q, {3, 0.8f}, now);
    now = run(q, now, 60, target * 0.8);  // holds the target, but no room for more
    expect_rung(q, {3, 0.8f}, now);
    q.restart(now);
    expect_rung(q, {5, 1.0f}, now);
}

}  // namespace
