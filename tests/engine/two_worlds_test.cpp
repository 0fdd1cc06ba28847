// Two worlds stepped in turn: each world's sequences wait in that world's
// scheduler and resume with that world current, whichever world was made last.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/data/scenes.h"
#include "support/fixture.h"

namespace {

using namespace engine;

enum class Wait { next_frame, zero_seconds, seconds, end_of_frame, fixed_step };

// Runs sequences that count their resumptions, and the resumptions that found
// another world current.
class WorldTicker : public Behaviour {
public:
    int ticks = 0;
    int strays = 0;

    Sequence count(Wait w) {
        for (;;) {
            if (w == Wait::next_frame) co_await next_frame();
            else if (w == Wait::zero_seconds) co_await wait_seconds(0.0f);
            else if (w == Wait::seconds) co_await wait_seconds(0.05f);
            else if (w == Wait::end_of_frame) co_await end_of_frame();
            else co_await next_fixed_step();
            co_await nested();
        }
    }
    // A nested wait, so a child frame's wait is covered too.
    Sequence nested() {
        co_await next_frame();
        ++ticks;
        if (&World::current() != &world()) ++strays;
    }
};

ENGINE_TYPE(WorldTicker, "WorldTicker") {}

constexpr const char* ticker_scene =
    R"({"objects": [{"name": "Host", "components": [{"type": "WorldTicker"}]}]})";

class TwoWorlds : public engine::testing::WithTypes<engine::testing::WorldTest, WorldTicker> {
protected:
    static WorldTicker& start(World& w, Wait wait, int sequences) {
        engine::scenes(w).load_scene_text(ticker_scene, "ticker");
        auto& ticker = *w.require("Host").get_component<WorldTicker>();
        for (int i = 0; i < sequences; ++i) ticker.start_sequence(ticker.count(wait));
        return ticker;
    }
};

TEST_F(TwoWorlds, EachWorldsSequencesResumeInItsOwnScheduler) {
    struct Case {
        const char* what;
        Wait wait;
        int sequences;
    };
    const Case cases[] = {
        {"next frame", Wait::next_frame, 1},
        {"zero seconds", Wait::zero_seconds, 1},
        {"seconds", Wait::seconds, 1},
        {"end of frame", Wait::end_of_frame, 1},
        {"fixed step", Wait::fixed_step, 1},
        {"many, next frame", Wait::next_frame, 1000},
        {"many, seconds", Wait::seconds, 1000},
        {"many, fixed step", Wait::fixed_step, 1000},
    };
    constexpr int frames = 120;
    for (const Case& c : cases) {
        // What one world alone counts in as many frames.
        int alone = 0;
        {
            World lone;
            WorldTicker& t = start(lone, c.wait, c.sequences);
            lone.step_frames(frames, frame_time);
            alone = t.ticks;
            EXPECT_EQ(t.strays, 0) << c.what;
        }
        ASSERT_GT(alone, 0) << c.what;

        // The fixture's world is the older one; the newer is made after it.
        WorldTicker& older = start(*world, c.wait, c.sequences);
        auto newer_world = std::make_unique<World>();
        WorldTicker& newer = start(*newer_world, c.wait, c.sequences);
        for (int i = 0; i < frames; ++i) {
            world->step_frame(frame_time);
            newer_world->step_frame(frame_time);
        }
        EXPECT_EQ(older.ticks, alone) << c.what;
        EXPECT_EQ(newer.ticks, alone) << c.what;
        EXPECT_EQ(older.strays, 0) << c.what;
        EXPECT_EQ(newer.strays, 0) << c.what;
        EXPECT_EQ(world->scheduler().running_count(), size_t(c.sequences)) << c.what;
        EXPECT_EQ(newer_world->scheduler().running_count(), size_t(c.sequences)) << c.what;
        newer_world.reset();
        // With the newer world gone the older one is current again, and steps on.
        EXPECT_EQ(&World::current(), world.get()) << c.what;
        world->step_frames(6, frame_time);
        EXPECT_EQ(older.strays, 0) << c.what;
        EXPECT_GT(older.ticks, alone) << c.what;
        world = std::make_unique<World>();  // a fresh, empty world for the next case
    }
}

TEST_F(TwoWorlds, HandleStopsOnlyItsOwnWorldsSequence) {
    WorldTicker& older = start(*world, Wait::next_frame, 0);
    World newer_world;
    WorldTicker& newer = start(newer_world, Wait::next_frame, 0);
    SequenceHandle a = older.start_sequence(older.count(Wait::next_frame));
    SequenceHandle b = newer.start_sequence(newer.count(Wait::next_frame));
    // Both are the first sequence of their scheduler: the same slot numbers.
    ASSERT_EQ(a.slot, b.slot);
    a.stop();
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    for (int i = 0; i < 2; ++i) {
        newer_world.step_frame(frame_time);
        world->step_frame(frame_time);
    }
    EXPECT_EQ(older.ticks, 0);
    EXPECT_EQ(newer.ticks, 1);
}

}  // namespace
