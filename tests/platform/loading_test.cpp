// The loading-screen package: automatic and manual activation, progress, the
// start-waiting event and its registrations, abandoned loads, missing targets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/fault.h"
#include "engine/data/scenes.h"
#include "platform/loading/loading_screen.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::loading::LoadingScreen;
using Status = LoadingScreen::Status;

// Gives each test a world whose assets are small scene files in a temporary directory, with "menu"
// already showing. Tests start a load, step the world and compare the scene name with the loader's
// status and progress.
class LoadingTest : public engine::testing::WorldTest {
protected:
    LoadingTest() {
        fs::create_directories(dir_ / "scenes");
        // Each scene has one root object named after the scene.
        for (const char* name :
             {"menu", "LoadScreen", "LoadScreenPressToContinue", "BigScene", "GamePlay"})
            write_scene(name, std::string(R"({"objects": [{"name": ")") + name + R"("}]})");
        write_scene("Broken",
                    R"({"objects": [{"name": "x", "components": [{"type": "NoSuchType"}]}]})");
        world->assets_dir = dir_.string();
        // This load is immediate, so a test begins in a known scene without stepping. The reset
        // after it clears what an earlier test left in the shared loader.
        engine::scenes(*world).load_scene_now("menu");
        LoadingScreen::reset();
    }
    // Some tests subscribe lambdas that capture their local variables. Resetting here keeps such
    // registrations from outliving the test.
    ~LoadingTest() override { LoadingScreen::reset(); }
    void write_scene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }
    LoadingScreen& loader() { return LoadingScreen::instance(); }
    const std::string& scene() const { return engine::scenes(*world).scene_name(); }
    // Steps until the scene changes away from `from` (at most `limit` frames);
    // returns the progress read at the end of each frame.
    std::vector<int> step_until_scene_leaves(const std::string& from, int limit = 60) {
        std::vector<int> seen;
        // Progress is read after each step, so the last entry belongs to the frame in which the
        // scene changed. The limit ends the loop if the switch does not come.
        for (int i = 0; i < limit && scene() == from; ++i) {
            step();
            seen.push_back(loader().progress());
        }
        return seen;
    }

    // Must stay above dir_, which is a reference to this object's path and is bound right after
    // it.
    engine::testing::TempDir temp_{"fireteam-loading"};
    const fs::path& dir_ = temp_.path();
};

TEST_F(LoadingTest, AutomaticActivationShowsTheLoadingSceneThenSwitchesWithRisingProgress) {
    loader().load("GamePlay", false, "LoadScreen");
    EXPECT_EQ(scene(), "menu");  // the call returns at once
    EXPECT_EQ(loader().progress(), 0);
    EXPECT_EQ(loader().status(), Status::loading);
    step();
    EXPECT_EQ(scene(), "LoadScreen");  // from the next frame
    int shown = loader().progress();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    std::vector<int> seen = step_until_scene_leaves("LoadScreen");
    EXPECT_EQ(scene(), "GamePlay");
    ASSERT_FALSE(seen.empty());
    int last = shown;
    // Leaves out the last reading, which was taken after the switch and is checked below to be
    // 100. Each earlier one must be strictly greater than the one before, starting from the value
    // seen on the first frame.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_GT(seen[i], last) << i;
        last = seen[i];
    }
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(loader().status(), Status::idle);
    EXPECT_TRUE(world->find("GamePlay"));
    EXPECT_FALSE(world->find("LoadScreen"));
}

TEST_F(LoadingTest, ManualActivationWaitsFiresTheEventOnceAndSwitchesOnRequest) {
    loader().load("BigScene", true, "LoadScreenPressToContinue");
    int fired = 0;
    int progress_when_fired = -1;
    // Subscribing has to follow load(), since a new load drops the registrations made before it.
    loader().start_waiting.subscribe([&] {
        ++fired;
        progress_when_fired = loader().progress();
    });
    step(30);
    EXPECT_EQ(scene(), "LoadScreenPressToContinue");
    EXPECT_EQ(fired, 1);
    // Progress has already reached 100 when the event fires, so a handler can swap the progress
    // display for a prompt at once.
    EXPECT_EQ(progress_when_fired, 100);
    EXPECT_EQ(loader().progress(), 100);
    EXPECT_EQ(loader().status(), Status::waiting);
    step(30);
    EXPECT_EQ(fired, 1);  // once
    EXPECT_EQ(scene(), "LoadScreenPressToContinue");

    loader().set_activation_request(true);
    EXPECT_TRUE(loader().activation_request());
    // The target is already loaded while waiting, so one frame is enough to switch.
    step();
    EXPECT_EQ(scene(), "BigScene");
    EXPECT_EQ(loader().status(), Status::idle);
    EXPECT_EQ(loader().progress(), 100);
    // A completed load drops the registrations.
    EXPECT_TRUE(loader().start_waiting.empty());
}

TEST_F(LoadingTest, TheEventFiresNotBeforeTheTargetHasLoaded) {
    loader().load("BigScene", true, "LoadScreenPressToContinue");
    bool fired = false;
    loader().start_waiting.subscribe([&] { fired = true; });
    int frames = 0;
    while (!fired && frames < 60) {
        // Checked before each step: as long as the event has not fired, progress must stay below
        // 100. The bound of 60 frames keeps a missing event from hanging the test.
        EXPECT_LT(loader().progress(), 100) << frames;
        step();
        ++frames;
    }
    EXPECT_TRUE(fired);
    EXPECT_GT(frames, 2);
}

TEST_F(LoadingTest, ANewLoadAbandonsTheOneInProgressAndDropsItsRegistrations) {
    loader().load("BigScene", true, "LoadScreenPressToContinue");
    bool first_called = false;
    loader().start_waiting.subscribe([&] { first_called = true; });
    step(2);
    // Set on the load about to be abandoned, to show that the request is not carried over. If it
    // were, GamePlay would open without waiting and the LoadScreen check below would fail.
    loader().set_activation_request(true);
    loader().load("GamePlay", true, "LoadScreen");
    EXPECT_TRUE(loader().start_waiting.empty());
    EXPECT_FALSE(loader().activation_request());  // a new load starts unrequested
    EXPECT_EQ(loader().progress(), 0);
    int second_called = 0;
    loader().start_waiting.subscribe([&] { ++second_called; });
    step(30);
    EXPECT_EQ(scene(), "LoadScreen");
    EXPECT_FALSE(first_called);
    EXPECT_EQ(second_called, 1);
    loader().set_activation_request(true);
    step(30);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_FALSE(world->find("BigScene"));
}

TEST_F(LoadingTest, AbandonedAutomaticLoadNeverAppears) {
    loader().load("BigScene", false, "LoadScreen");
    // Two frames put the first load under way, so the second call replaces work in progress and
    // not merely a queued request.
    step(2);
    loader().load("GamePlay", false, "LoadScreen");
    std::vector<std::string> scenes;
    for (int i = 0; i < 30; ++i) {
        step();
        // Records a name when it differs from the last one, so the list holds the sequence of
        // scenes. LoadScreen appears once although both loads ask for it, and BigScene must be
        // absent.
        if (scenes.empty() || scenes.back() != scene()) scenes.push_back(scene());
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"LoadScreen", "GamePlay"}));
}

TEST_F(LoadingTest, ActivationRequestedBeforeTheLoadEndsSwitchesAsSoonAsLoaded) {
    loader().load("BigScene", true, "LoadScreen");
    // The request is remembered while loading goes on, so the load passes on to the target without
    // a further call.
    loader().set_activation_request(true);
    step(30);
    EXPECT_EQ(scene(), "BigScene");
    EXPECT_EQ(loader().status(), Status::idle);
}

TEST_F(LoadingTest, MissingOrBadTargetLeavesTheLoadingSceneUpWithTheError) {
    struct Case {
        const char* target;
        const char* in_error;
    };
    // Three ways to fail: a scene with no file, a name refused for its form, and a file that
    // exists but names an unknown component type.
    const Case cases[] = {
        {"Nowhere", "Nowhere"},
        {"../etc/passwd", "not a plain identifier"},
        {"Broken", "NoSuchType"},
    };
    for (const Case& c : cases) {
        // Going back to "menu" makes the LoadScreen check below prove that this load put it up,
        // and clearing the log ties the messages to this case.
        engine::scenes(*world).load_scene_now("menu");
        log.clear();
        loader().load(c.target, false, "LoadScreen");
        step(30);
        EXPECT_EQ(scene(), "LoadScreen") << c.target;
        EXPECT_EQ(loader().status(), Status::failed) << c.target;
        EXPECT_NE(loader().error().find(c.in_error), std::string::npos)
            << c.target << ": " << loader().error();
        EXPECT_TRUE(log.contains(engine::LogLevel::error, c.target)) << c.target;
        // A bad target is an ordinary error kept in status() and error(); it must not surface as a
        // fault from the frame.
        EXPECT_FALSE(logged_fault()) << c.target;
    }
    // The package goes on: the next load works.
    loader().load("GamePlay", false, "LoadScreen");
    step(30);
    EXPECT_EQ(scene(), "GamePlay");
    // Starting a new load also clears the failure of the previous one.
    EXPECT_TRUE(loader().error().empty());
}

TEST_F(LoadingTest, AFaultInAStartWaitingCallIsLoggedAndTheLoadStillSwitches) {
    loader().load("BigScene", true, "LoadScreen");
    loader().start_waiting.subscribe([] { engine::fault("missing label"); });
    // The fault is contained within the event call, so the loader still reaches waiting and can be
    // activated.
    step(30);
    EXPECT_TRUE(log.contains(engine::LogLevel::fault, "missing label"));
    EXPECT_EQ(loader().status(), Status::waiting);
    loader().set_activation_request(true);
    step();
    EXPECT_EQ(scene(), "BigScene");
}

TEST_F(LoadingTest, AStartWaitingCallMayStartTheNextLoad) {
    loader().load("BigScene", true, "LoadScreen");
    // The handler calls load() while the event is being fired, and load() drops the registrations,
    // this one included. Firing therefore has to cope with its own list being emptied.
    loader().start_waiting.subscribe([this] { loader().load("GamePlay", false, "LoadScreen"); });
    step(30);
    EXPECT_TRUE(loader().start_waiting.empty());
    step(30);
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(LoadingTest, ConsoleDrivesALoad) {
    engine::Console console(*world);
    // The script result separates three outcomes: 0 when all lines pass, 1 for an expectation that
    // does not hold, and 2 for a line that cannot be understood, such as "maybe" where true or
    // false belongs.
    EXPECT_EQ(console.run_text("loading-load BigScene true LoadScreenPressToContinue\n"
                               "frames 30\n"
                               "expect-loading waiting\n"
                               "expect-loading-progress 100\n"
                               "loading-activate\n"
                               "frames 1\n"
                               "expect-loading idle\n"
                               "loading-status\n",
                               "test"),
              0);
    EXPECT_EQ(scene(), "BigScene");
    // After completion the status goes back to idle, but the target and progress of the last load
    // stay readable.
    EXPECT_TRUE(logged("loading: idle, target \"BigScene\", progress 100"));
    EXPECT_EQ(console.run_text("expect-loading waiting\n", "test"), 1);
    EXPECT_EQ(console.run_text("loading-load BigScene maybe LoadScreen\n", "test"), 2);
}

}  // namespace
