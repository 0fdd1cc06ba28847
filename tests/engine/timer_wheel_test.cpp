// The timing wheel behind timed waits: what falls due, in which order, across
// the wheel's levels and beyond them, and what a removal takes out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sequence/timer_wheel.h"

namespace engine {
namespace {

std::vector<uint32_t> due_slots(TimerWheel& wheel, double now) {
    std::vector<TimerWheel::Due> due;
    wheel.collect_due(now, due);
    std::vector<uint32_t> out;
    for (const auto& d : due) out.push_back(d.slot);
    return out;
}

TEST(TimerWheel, WaitsFallDueAtTheirTimeAcrossEveryLevel) {
    // Wake times from within a tick to beyond the wheel's top level (2^24 ticks).
    const double wakes[] = {0.001, 0.3, 0.6, 40.0, 3000.0, 200000.0, 1e9};
    TimerWheel wheel;
    for (uint32_t i = 0; i < std::size(wakes); ++i) wheel.insert(i + 1, wakes[i], i + 1);
    double now = 0.0;
    for (uint32_t i = 0; i < std::size(wakes); ++i) {
        // Just before: nothing; at the wake time: exactly this one.
        EXPECT_TRUE(due_slots(wheel, wakes[i] - 1e-4).empty()) << wakes[i];
        EXPECT_EQ(due_slots(wheel, wakes[i]), std::vector<uint32_t>{i + 1}) << wakes[i];
        now = wakes[i];
    }
    EXPECT_EQ(wheel.size(), 0u);
    EXPECT_TRUE(due_slots(wheel, now + 1.0).empty());
}

TEST(TimerWheel, AFrameWakesByTimeThenByOrder) {
    TimerWheel wheel;
    wheel.insert(1, 0.50, 4);
    wheel.insert(2, 0.25, 9);
    wheel.insert(3, 0.50, 2);
    wheel.insert(4, 0.40, 1);
    wheel.insert(5, 0.90, 3);  // later: stays
    EXPECT_EQ(due_slots(wheel, 0.5), (std::vector<uint32_t>{2, 4, 3, 1}));
    EXPECT_EQ(wheel.size(), 1u);
}

TEST(TimerWheel, RemovedAndReplacedWaitsDoNotFire) {
    TimerWheel wheel;
    wheel.insert(1, 0.2, 1);
    wheel.insert(2, 0.2, 2);
    wheel.remove(1);
    wheel.insert(2, 5.0, 3);  // waits again: the old wait is gone
    EXPECT_TRUE(due_slots(wheel, 1.0).empty());
    EXPECT_EQ(due_slots(wheel, 5.0), std::vector<uint32_t>{2});
}

TEST(TimerWheel, ManyRewaitsAndStopsLeaveOnlyTheLatestWaits) {
    // Enough given-up waits that the wheel sweeps them out along the way.
    TimerWheel wheel;
    uint64_t order = 1;
    for (int round = 0; round < 3000; ++round) {
        wheel.insert(1, 100.0 + round, order++);  // slot 1 keeps waiting again
        wheel.insert(2, 0.5, order++);
        wheel.remove(2);                          // slot 2 keeps being stopped
    }
    wheel.insert(3, 0.5, order++);
    EXPECT_EQ(wheel.size(), 2u);
    EXPECT_FALSE(wheel.waiting(2));
    EXPECT_EQ(due_slots(wheel, 1.0), std::vector<uint32_t>{3});
    EXPECT_TRUE(due_slots(wheel, 3098.0).empty());
    EXPECT_EQ(due_slots(wheel, 3099.0), std::vector<uint32_t>{1});
    EXPECT_EQ(wheel.size(), 0u);
}

TEST(TimerWheel, APastWakeOrALongJumpStillWakes) {
    TimerWheel wheel;
    EXPECT_TRUE(due_slots(wheel, 10.0).empty());
    wheel.insert(1, 3.0, 1);        // already past: due at the next collection
    wheel.insert(2, 50000.0, 2);    // far ahead, reached in one jump
    EXPECT_EQ(due_slots(wheel, 10.0), std::vector<uint32_t>{1});
    EXPECT_EQ(due_slots(wheel, 60000.0), std::vector<uint32_t>{2});
}

TEST(TimerWheel, WaitsAcrossTheFirstRingsEndAndBeyondItWakeOnTime) {
    // The first level reaches 256 s ahead of where the wheel stands, whatever
    // block of ticks that falls in; further waits come down from above.
    struct Case {
        double start, wake;
    };
    const Case cases[] = {{250.0, 260.0}, {255.9, 256.1}, {250.0, 510.0},
                          {250.0, 520.0}, {100.0, 356.5}, {30000.0, 30300.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wake);
        TimerWheel wheel;
        EXPECT_TRUE(due_slots(wheel, c.start).empty());
        wheel.insert(1, c.wake, 1);
        double now = c.start;
        for (; now + 1.0 / 60.0 < c.wake; now += 1.0 / 60.0)
            ASSERT_TRUE(due_slots(wheel, now).empty()) << now;
        EXPECT_EQ(due_slots(wheel, c.wake), std::vector<uint32_t>{1});
        EXPECT_EQ(wheel.size(), 0u);
    }
}

TEST(TimerWheel, WaitsGivenUpBeforeTheWheelIsReadAgainNeverFire) {
    // More new waits than are gathered before placing, some given up, some
    // replaced, all before the next read.
    TimerWheel wheel;
    for (uint32_t s = 1; s <= 600; ++s) wheel.insert(s, 0.5 + s * 0.001, s);
    for (uint32_t s = 1; s <= 600; s += 2) wheel.remove(s);
    for (uint32_t s = 2; s <= 600; s += 4) wheel.insert(s, 5.0, 1000 + s);
    EXPECT_EQ(wheel.size(), 300u);
    std::vector<uint32_t> want;
    for (uint32_t s = 4; s <= 600; s += 4) want.push_back(s);
    EXPECT_EQ(due_slots(wheel, 2.0), want);
    want.clear();
    for (uint32_t s = 2; s <= 600; s += 4) want.push_back(s);
    EXPECT_EQ(due_slots(wheel, 5.0), want);
    EXPECT_EQ(wheel.size(), 0u);
}

}  // namespace
}  // namespace engine
