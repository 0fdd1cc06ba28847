/*
 * Checks how callbacks registered per mode are delivered while a world is stepped. A test
 * registers Recorder callbacks through the static AddEvent, steps frames, then compares the times
 * received, the order of calls or the sizes of the lists. The manager, its lists and the quit flag
 * are reached statically and belong to the current world, so a test that needs a clean start
 * halfway replaces the world. A callback refers to its Recorder, which must therefore outlive
 * every frame stepped while it is registered.
 */
#include "tweens/behaviour_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/render/camera.h"
#include "support/fixture.h"

namespace {

using Flen::BehaviourManager;
using Mode = Flen::BehaviourManager::Mode;
using Callback = Flen::BehaviourManager::Callback;

[[maybe_unused]] constexpr float frame_time = 1.0f / 60.0f;  // the fixture's frame

// Records the times its callbacks receive, and what else it is told to do
// when called.
struct Recorder {
    // Declared because the constructor below would otherwise suppress the default one.
    Recorder() = default;
    Recorder(std::string n, std::vector<std::string>* o) : name(std::move(n)), order(o) {}

    std::string name;
    // Not owned: several Recorders share one vector to show their order relative to each other.
    // Null when only the times matter.
    std::vector<std::string>* order = nullptr;
    std::vector<float> got;
    std::vector<float> other_got;
    // Runs inside the callback, which lets a test change the lists or throw in the middle of a
    // dispatch.
    std::function<void()> also;

    // The time is stored before the extra action runs, so a call still counts when that action
    // throws.
    void on(float t) {
        got.push_back(t);
        if (order) order->push_back(name);
        if (also) also();
    }
    // A second method on the same object, for showing that callbacks are equal only when both
    // object and method match.
    void other(float t) { other_got.push_back(t); }
    Callback cb() { return Callback::of<&Recorder::on>(*this); }
    Callback other_cb() { return Callback::of<&Recorder::other>(*this); }
};

class DispatcherTest : public engine::testing::WorldTest {
protected:
    void add_camera(const std::string& name) {
        world->create_object(name).add_component<engine::Camera>();
    }
    // Counts by name among the root objects, so a second manager made by mistake would show up as
    // 2.
    size_t managers() {
        size_t n = 0;
        for (engine::SceneObject* r : world->roots())
            if (r->name() == "BehaviourManager") ++n;
        return n;
    }
    static size_t size(Mode mode) { return BehaviourManager::list(mode).size(); }
};

TEST_F(DispatcherTest, FirstAddEventMakesOneManagerThatSurvivesSceneLoads) {
    Recorder r;
    EXPECT_FALSE(BehaviourManager::instance);
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    BehaviourManager::AddEvent(Mode::LateFrame, r.cb(), false);
    EXPECT_EQ(managers(), 1u);
    ASSERT_TRUE(BehaviourManager::instance);
    engine::SceneObject& o = BehaviourManager::instance->object();
    EXPECT_EQ(o.name(), "BehaviourManager");
    EXPECT_TRUE(o.survives_scene_load());

    load_text(R"({"objects": [{"name": "Other"}]})");
    EXPECT_EQ(managers(), 1u);
    // Comparing addresses shows that the object itself was kept, not destroyed and made again
    // under the same name.
    EXPECT_EQ(world->find("BehaviourManager"), &o);
    step();
    EXPECT_EQ(r.got.size(), 2u);  // both lists still dispatched after the load
}

// One row of the clock table. An empty expected list means that the mode must not be called at all
// in the measured frame.
struct ClockCase {
    Mode mode;
    float time_scale;
    std::vector<float> expected;  // what one frame of 1/60 s delivers
};

TEST_F(DispatcherTest, EachModeGetsItsOwnClock) {
    // 1/60 s frames with a 0.02 s fixed step: the first frame runs no fixed step.
    const ClockCase cases[] = {
        {Mode::Frame, 1, {frame_time}},
        {Mode::LateFrame, 1, {frame_time}},
        {Mode::EndOfFrame, 1, {frame_time}},
        {Mode::BeginRender, 1, {frame_time}},
        {Mode::UnscaledTime, 1, {frame_time}},
        {Mode::Frame, 0, {0}},
        {Mode::LateFrame, 0, {0}},
        {Mode::EndOfFrame, 0, {0}},
        {Mode::BeginRender, 0, {0}},
        {Mode::UnscaledTime, 0, {frame_time}},
        {Mode::FixedStep, 0, {}},
        {Mode::Manual, 1, {}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " scale " << c.time_scale);
        // The old world is destroyed before the next is built; assigning the new one directly
        // would have both alive for a moment.
        world.reset();
        world = std::make_unique<engine::World>();
        add_camera("Camera");
        Recorder r;
        BehaviourManager::AddEvent(c.mode, r.cb(), false);
        // A warm-up frame at the world's initial scale. Its calls are thrown away, so expected
        // describes the second frame alone.
        step();
        r.got.clear();
        // At scale 0 no game time passes, hence no fixed step. At scale 1 two frames add up to
        // about 0.033 s, past the 0.02 s step, so the FixedStep row uses scale 0.
        world->time.time_scale = c.time_scale;
        step();
        EXPECT_EQ(r.got, c.expected);
    }
}

TEST_F(DispatcherTest, FixedStepGetsTheFixedLength) {
    Recorder r;
    BehaviourManager::AddEvent(Mode::FixedStep, r.cb(), false);
    step_seconds(0.1);
    // Guards the loop below, which would pass without checking anything if no fixed step had run.
    // The exact number of steps is left open.
    ASSERT_FALSE(r.got.empty());
    for (float t : r.got) EXPECT_EQ(t, world->time.fixed_delta);
}

TEST_F(DispatcherTest, ListsRunInFramePhaseOrder) {
    // BeginRender is driven by cameras, so without one its name would be missing from the order.
    add_camera("Camera");
    std::vector<std::string> order;
    Recorder end{"EndOfFrame", &order}, unscaled{"UnscaledTime", &order},
        render{"BeginRender", &order}, late{"LateFrame", &order}, frame{"Frame", &order};
    // Registered against the phase order on purpose.
    BehaviourManager::AddEvent(Mode::UnscaledTime, unscaled.cb(), false);
    BehaviourManager::AddEvent(Mode::EndOfFrame, end.cb(), false);
    BehaviourManager::AddEvent(Mode::BeginRender, render.cb(), false);
    BehaviourManager::AddEvent(Mode::LateFrame, late.cb(), false);
    BehaviourManager::AddEvent(Mode::Frame, frame.cb(), false);
    step();
    // Drops the first frame's calls, leaving exactly one full frame to compare.
    order.clear();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"Frame", "LateFrame", "BeginRender", "EndOfFrame",
                                               "UnscaledTime"}));
}

TEST_F(DispatcherTest, BeginRenderRunsOncePerFrameWhateverTheCameraCount) {
    for (int cameras : {1, 2, 3}) {
        SCOPED_TRACE(cameras);
        world.reset();
        world = std::make_unique<engine::World>();
        for (int i = 0; i < cameras; ++i) add_camera("Camera" + std::to_string(i));
        Recorder r;
        BehaviourManager::AddEvent(Mode::BeginRender, r.cb(), false);
        step(5);  // every camera fires both the pre-cull and the begin-camera-rendering broadcast
        // With three cameras and two broadcasts each, five frames make 30 broadcasts, yet only 5
        // calls may arrive.
        EXPECT_EQ(r.got.size(), 5u);
    }
}

TEST_F(DispatcherTest, BeginRenderNeedsTheFrameTickBeforeIt) {
    add_camera("Camera");
    Recorder r;
    BehaviourManager::AddEvent(Mode::BeginRender, r.cb(), false);
    // The normal case first: each stepped frame contains its own frame call, so two frames give
    // two calls.
    step(2);
    ASSERT_EQ(r.got.size(), 2u);
    // A render step with no frame call before it finds the action disarmed.
    world->service<engine::Cameras>().render();
    EXPECT_EQ(r.got.size(), 2u);
}

TEST_F(DispatcherTest, DuplicatesRunTwiceAndOneRemovalLeavesOne) {
    Recorder r;
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    step();
    EXPECT_EQ(r.got.size(), 2u);
    // A freshly made callback naming the same object and method is equal.
    BehaviourManager::RemoveEvent(Mode::Frame, Callback::of<&Recorder::on>(r));
    step();
    // Two calls from the first frame, plus one from the registration that is left.
    EXPECT_EQ(r.got.size(), 3u);
    EXPECT_EQ(size(Mode::Frame), 1u);
}

TEST_F(DispatcherTest, RemovalTakesTheLastEqualCallbackOnly) {
    Recorder a, b;
    // The same callback stands first and third, with another object's and another method's
    // callback around it, so the test can tell which entry was taken.
    for (Callback c : {a.cb(), b.cb(), a.cb(), a.other_cb()})
        BehaviourManager::AddEvent(Mode::Frame, c);
    BehaviourManager::RemoveEvent(Mode::Frame, a.cb());
    // Taking the third entry leaves a, b, a.other. Taking the first would leave b, a, a.other, and
    // the comparison would fail.
    EXPECT_EQ(BehaviourManager::list(Mode::Frame).items(),
              (std::vector<Callback>{a.cb(), b.cb(), a.other_cb()}));
    // Not in the list, or in another list: nothing changes.
    BehaviourManager::RemoveEvent(Mode::Frame, b.other_cb());
    BehaviourManager::RemoveEvent(Mode::LateFrame, a.cb());
    EXPECT_EQ(size(Mode::Frame), 3u);
}

TEST_F(DispatcherTest, OneShotRunsOnceAndIsGoneBeforeItsCallbackRuns) {
    Recorder r;
    // A size the list never has here, so the 0 expected below also proves that the callback ran
    // and looked.
    size_t seen_size = 99;
    r.also = [&] { seen_size = size(Mode::Frame); };
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), true);
    EXPECT_EQ(size(Mode::Frame), 1u);
    step(3);
    // Three frames were stepped, but only the first delivers a time.
    EXPECT_EQ(r.got, std::vector<float>{frame_time});
    EXPECT_EQ(seen_size, 0u);
    EXPECT_EQ(size(Mode::Frame), 0u);
}

TEST_F(DispatcherTest, OneShotWrapperIsNotTheCallback) {
    // Removing the wrapped callback does not remove the one-shot registration.
    Recorder r;
    BehaviourManager::AddEvent(Mode::LateFrame, r.cb(), true);
    BehaviourManager::RemoveEvent(Mode::LateFrame, r.cb());
    step(2);
    EXPECT_EQ(r.got.size(), 1u);
}

TEST_F(DispatcherTest, OneShotMayRegisterAnotherOneShot) {
    Recorder r;
    // Calls one and two find 2 and 1 and register again; call three finds 0 and stops. That makes
    // three calls, with frames to spare out of six.
    int again = 2;
    r.also = [&] {
        if (again-- > 0) BehaviourManager::AddEvent(Mode::Frame, r.cb(), true);
    };
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), true);
    step(6);
    EXPECT_EQ(r.got.size(), 3u);  // one per dispatch, never two in one
}

TEST_F(DispatcherTest, ChangesDuringADispatchTakeEffectNextDispatch) {
    Recorder first, second, added;
    // Both changes are made while the Frame list is being run. The action then clears itself, so
    // the second frame makes no further changes and shows only the result of these.
    first.also = [&] {
        BehaviourManager::RemoveEvent(Mode::Frame, second.cb());
        BehaviourManager::AddEvent(Mode::Frame, added.cb(), false);
        first.also = nullptr;
    };
    BehaviourManager::AddEvent(Mode::Frame, first.cb(), false);
    BehaviourManager::AddEvent(Mode::Frame, second.cb(), false);
    step();
    EXPECT_EQ(second.got.size(), 1u);  // removed, but it was in this dispatch's list
    EXPECT_EQ(added.got.size(), 0u);   // added, but not to this dispatch's list
    step();
    EXPECT_EQ(first.got.size(), 2u);
    EXPECT_EQ(second.got.size(), 1u);
    EXPECT_EQ(added.got.size(), 1u);
}

TEST_F(DispatcherTest, ManualIsStoredButNeverInvoked) {
    Recorder r;
    BehaviourManager::AddEvent(Mode::Manual, r.cb(), false);
    // About thirty frames pass, enough for any automatic dispatch to show.
    step_seconds(0.5);
    EXPECT_EQ(size(Mode::Manual), 1u);
    EXPECT_TRUE(r.got.empty());
}

TEST_F(DispatcherTest, AFaultEndsThatDispatchOnly) {
    Recorder thrower, after, late;
    // Throws on each call, and the callback stays registered, so the fault comes back every frame.
    thrower.also = [] { throw engine::Fault("a missing thing"); };
    BehaviourManager::AddEvent(Mode::Frame, thrower.cb(), false);
    BehaviourManager::AddEvent(Mode::Frame, after.cb(), false);
    BehaviourManager::AddEvent(Mode::LateFrame, late.cb(), false);
    step(3);
    EXPECT_EQ(thrower.got.size(), 3u);
    // Registered behind the thrower in the same list, so it is never reached. LateFrame is a
    // separate dispatch and still gets all three frames.
    EXPECT_TRUE(after.got.empty());
    EXPECT_EQ(late.got.size(), 3u);
    EXPECT_TRUE(logged("a missing thing"));
}

TEST_F(DispatcherTest, QuitShutsTheManagerOffForGood) {
    add_camera("Camera");
    Recorder r;
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    BehaviourManager::AddEvent(Mode::EndOfFrame, r.cb(), false);
    step(2);
    // Taken before quitting, because instance is empty afterwards and the sequence check below
    // still needs the component.
    engine::Behaviour& manager = *BehaviourManager::instance;
    world->quit();
    EXPECT_TRUE(BehaviourManager::ApplicationQuit);
    EXPECT_FALSE(BehaviourManager::instance);
    EXPECT_FALSE(manager.sequence_running("EndOfFrame"));
    for (int m = 0; m < BehaviourManager::mode_count; ++m) EXPECT_EQ(size(Mode(m)), 0u);

    // The root count is compared around both calls to show that, after quitting, AddEvent no
    // longer creates a manager.
    const size_t roots = world->roots().size();
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    BehaviourManager::RemoveEvent(Mode::Frame, r.cb());
    EXPECT_EQ(world->roots().size(), roots);
    EXPECT_EQ(size(Mode::Frame), 0u);
    const size_t calls = r.got.size();
    world->step_frame(frame_time);  // a quitting world may still be stepped by hand
    EXPECT_EQ(r.got.size(), calls);
}

TEST_F(DispatcherTest, DestroyingTheManagerShutsItOff) {
    add_camera("Camera");
    Recorder r;
    BehaviourManager::AddEvent(Mode::BeginRender, r.cb(), false);
    step(2);
    BehaviourManager::instance->object().destroy();
    step();
    // Destroying the manager sets the same flag as quitting, even though the world itself goes on.
    // That is why the AddEvent below makes no replacement.
    EXPECT_TRUE(BehaviourManager::ApplicationQuit);
    EXPECT_FALSE(BehaviourManager::instance);
    EXPECT_EQ(size(Mode::BeginRender), 0u);
    BehaviourManager::AddEvent(Mode::BeginRender, r.cb(), false);
    EXPECT_EQ(managers(), 0u);
    const size_t calls = r.got.size();
    step(3);  // the cameras still render; nothing calls the gone manager
    EXPECT_EQ(r.got.size(), calls);
}

TEST_F(DispatcherTest, RemovalWithoutAManagerDoesNothing) {
    Recorder r;
    // Unlike AddEvent, a removal must not create the manager as a side effect.
    BehaviourManager::RemoveEvent(Mode::Frame, r.cb());
    EXPECT_FALSE(BehaviourManager::instance);
    EXPECT_EQ(managers(), 0u);
}

TEST_F(DispatcherTest, ModeOutsideTheSevenIsRefused) {
    Recorder r;
    // One below the first mode, the first value past the last (valid modes are 0 to 6), and one
    // far outside.
    for (int bad : {-1, 7, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(BehaviourManager::AddEvent(Mode(bad), r.cb(), false), engine::Fault);
        EXPECT_THROW(BehaviourManager::RemoveEvent(Mode(bad), r.cb()), engine::Fault);
    }
    // EXPECT_THROW cannot look at the message, so the call is repeated here to check its text.
    try {
        BehaviourManager::AddEvent(Mode(7), r.cb(), false);
    } catch (const engine::Fault& f) {
        EXPECT_NE(std::string(f.what()).find("update mode 7 is not one of the seven"),
                  std::string::npos);
    }
    // The mode is refused before a manager is created, so a bad call leaves nothing behind in the
    // world.
    EXPECT_EQ(managers(), 0u);
}

TEST_F(DispatcherTest, ANewWorldStartsWithoutAManager) {
    Recorder r;
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    // Leaves the quit flag set, so the checks below show that the new world clears it and that
    // AddEvent works again.
    world->quit();
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_FALSE(BehaviourManager::ApplicationQuit);
    EXPECT_EQ(size(Mode::Frame), 0u);
    BehaviourManager::AddEvent(Mode::Frame, r.cb(), false);
    EXPECT_EQ(managers(), 1u);
}

}  // namespace
