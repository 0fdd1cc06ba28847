// The lifecycle of behaviours: the order of the calls, created once at first
// activation, enabled/disabled inside the call that changes them, behaviours
// that switch themselves off, behaviours added at run time, fixed steps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/registry.h"
#include "support/fixture.h"
#include "support/probes.h"

namespace {

using namespace engine;
using engine::testing::journal;
using engine::testing::Lines;

// Writes "<object>:<hook>" for every call it gets and runs the action set for
// that hook, if any.
class TestProbe : public Behaviour {
public:
    // Keys are the hook names exactly as the overrides below pass them to note(), blanks included
    // ("before first frame"); an action stored under another spelling is not run.
    std::map<std::string, std::function<void(TestProbe&)>> actions;

    void on_created() override { note("created"); }
    void on_enabled() override { note("enabled"); }
    void on_disabled() override { note("disabled"); }
    void on_destroyed() override { note("destroyed"); }
    void on_before_first_frame() override { note("before first frame"); }
    void on_frame() override { note("frame"); }
    void on_late_frame() override { note("late frame"); }
    void on_fixed_step() override { note("fixed step"); }

private:
    // The journal line is written before the action runs, so calls the action causes come after
    // it. An "enabled" action that switches the probe off gives "A:enabled", then "A:disabled".
    void note(const std::string& hook) {
        journal().push_back(object().name() + ":" + hook);
        // find() is used rather than operator[], which would insert an empty function for a hook
        // without an action, and calling that would throw.
        if (auto it = actions.find(hook); it != actions.end()) it->second(*this);
    }
};

// The string is the "type" value the scene texts below use. The body stays empty although scenes
// set "enabled", so that key needs no entry here.
ENGINE_TYPE(TestProbe, "TestProbe") {}

// The world comes from the base fixture, while the journal lives outside it and is shared by the
// probes of all the tests in this program.
class Lifecycle : public engine::testing::WithTypes<engine::testing::WorldTest, TestProbe> {
protected:
    // GoogleTest builds a new fixture for each test but the journal outlives them, so lines left
    // by an earlier test are dropped here.
    Lifecycle() { journal().clear(); }
    // The calls made since the last take().
    Lines take() { return std::exchange(journal(), {}); }
    // Takes a path from the root, such as "Off/Child", and so also reaches probes on inactive
    // objects.
    TestProbe& probe(std::string_view path) { return component<TestProbe>(path); }
};

// Parent A comes before child B in every phase, and a phase goes through both objects before the
// next phase starts.
TEST_F(Lifecycle, CallsComeInFrameOrder) {
    load_text(R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}],
                               "children": [
                                   {"name": "B", "components": [{"type": "TestProbe"}]}]}]})");
    // Loading differs from a frame: A gets both of its calls before B gets its first.
    EXPECT_EQ(take(), (Lines{"A:created", "A:enabled", "B:created", "B:enabled"}));

    // A fixed step is 0.02 s long and 1/60 s is about 0.0167 s, so the time is carried over to the
    // next frame.
    step();  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(take(), (Lines{"A:before first frame", "B:before first frame", "A:frame", "B:frame",
                             "A:late frame", "B:late frame"}));

    // The total is now about 0.0333 s, enough for one fixed step with about 0.0133 s left over.
    // The before-first-frame calls are not made again.
    step();  // 2/60 s: the first fixed step comes before the frame calls
    EXPECT_EQ(take(), (Lines{"A:fixed step", "B:fixed step", "A:frame", "B:frame", "A:late frame",
                             "B:late frame"}));
}

// One scene is taken through a chain of changes with no frame in between, so whatever is
// journalled was called directly by the change itself.
TEST_F(Lifecycle, CreatedOnceAndEnabledDisabledInsideTheCall) {
    load_text(R"({"objects": [
        {"name": "Live", "components": [{"type": "TestProbe", "enabled": false}]},
        {"name": "Off", "active": false, "components": [{"type": "TestProbe"}],
         "children": [{"name": "Child", "components": [{"type": "TestProbe"}]}]}]})");
    // A disabled behaviour on an active object is created, not enabled; an
    // inactive object's behaviours get nothing yet.
    EXPECT_EQ(take(), (Lines{"Live:created"}));

    // Each case starts from the state the one before it left, so the order of the table matters
    // and a case can't be moved or dropped alone.
    struct Case {
        const char* what;
        std::function<void()> act;
        Lines calls;  // made inside act, before it returns
    };
    const Case cases[] = {
        {"enable the disabled one", [&] { probe("Live").set_enabled(true); }, {"Live:enabled"}},
        {"disable it again", [&] { probe("Live").set_enabled(false); }, {"Live:disabled"}},
        {"setting the same value calls nothing", [&] { probe("Live").set_enabled(false); }, {}},
        {"first activation creates the subtree",
         [&] { object("Off").set_active(true); },
         {"Off:created", "Off:enabled", "Child:created", "Child:enabled"}},
        {"deactivation disables the subtree",
         [&] { object("Off").set_active(false); },
         {"Off:disabled", "Child:disabled"}},
        {"reactivation does not create again",
         [&] { object("Off").set_active(true); },
         {"Off:enabled", "Child:enabled"}},
        {"disable the child", [&] { probe("Off/Child").set_enabled(false); }, {"Child:disabled"}},
        {"a disabled child gets no disabled call",
         [&] { object("Off").set_active(false); },
         {"Off:disabled"}},
        {"nor an enabled call", [&] { object("Off").set_active(true); }, {"Off:enabled"}},
    };
    // take() both reads and empties the journal, so a case is compared with its own calls alone.
    // There is no step() before it, which proves the calls aren't put off until a frame.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(take(), c.calls) << c.what;
    }

    // By now Live and Off/Child are disabled and Off is active. Off was switched on and off
    // several times without a frame, yet its before-first-frame call is still to come.
    step();  // only the one enabled behaviour starts
    EXPECT_EQ(take(), (Lines{"Off:before first frame", "Off:frame", "Off:late frame"}));
}

// Each case lets the probe switch itself off from inside a different hook and checks that none of
// the later hooks reach it, not even those of the same frame.
TEST_F(Lifecycle, BehaviourThatDisablesItselfIsUnregisteredAtOnce) {
    struct Case {
        const char* hook;
        Lines calls;  // over the load and three frames
    };
    // "off" follows "A:disabled" because set_enabled(false) makes the disabled call before it
    // returns to the action, which then writes its own line.
    const Case cases[] = {
        {"enabled", {"A:created", "A:enabled", "A:disabled", "off"}},
        {"before first frame",
         {"A:created", "A:enabled", "A:before first frame", "A:disabled", "off"}},
        {"frame",
         {"A:created", "A:enabled", "A:before first frame", "A:frame", "A:disabled", "off"}},
        {"late frame",
         {"A:created", "A:enabled", "A:before first frame", "A:frame", "A:late frame", "A:disabled",
          "off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // The scene is built first so the action is in place before any call.
        SceneObject& a = world->create_object("A");
        // Adding a component to an active object makes the created and enabled calls inside the
        // add, before an action could be set. On an inactive object they wait for
        // set_active(true).
        a.set_active(false);
        TestProbe& p = a.add_component<TestProbe>();
        // active_and_enabled() is asked straight after the change, still inside the hook, to show
        // that the new state holds at once and not from the next frame.
        p.actions[c.hook] = [](TestProbe& self) {
            self.set_enabled(false);
            journal().push_back(self.active_and_enabled() ? "still registered" : "off");
        };
        // For the "enabled" case the whole exchange happens inside this call, and the three frames
        // after it must add nothing.
        a.set_active(true);
        // The first frame would do for the expected calls. The other two would show a probe that
        // is still registered, through extra frame or fixed step lines.
        step(3);
        EXPECT_EQ(take(), c.calls);
        // The object goes at the end of the next frame, so a step is run and its lines thrown
        // away. Otherwise they would turn up in the next case, which makes a new "A".
        a.destroy();
        step();
        take();
    }
}

// A and B are separate roots, and A gets its calls before B, which is what lets A's frame call
// take B out before B's own turn.
TEST_F(Lifecycle, BehaviourDisabledByAnotherMissesThatFramesCalls) {
    load_text(R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]},
                              {"name": "B", "components": [{"type": "TestProbe"}]}]})");
    // The first frame uses up the before-first-frame calls, so the lists below hold the repeating
    // calls alone.
    step();
    take();
    // The action stays set for both frames. In the second one B is already disabled, so setting
    // false again adds no line.
    probe("A").actions["frame"] = [&](TestProbe&) { probe("B").set_enabled(false); };
    // In the first of these frames B still gets its fixed step, since that phase is over before
    // A's frame call disables it. Its frame and late frame calls are lost, and in the second frame
    // it gets nothing.
    step(2);
    EXPECT_EQ(take(), (Lines{"A:fixed step", "B:fixed step", "A:frame", "B:disabled",
                             "A:late frame", "A:fixed step", "A:frame", "A:late frame"}));

    // Enabled again, it goes on without a second before-first-frame call.
    probe("A").actions.clear();
    // A's action had to be cleared first, or the next frame would disable B again.
    probe("B").set_enabled(true);
    EXPECT_EQ(take(), (Lines{"B:enabled"}));
    // This is the fourth frame: 4/60 s is about 0.0667 s and holds three fixed steps, two of which
    // have run, so one is due here.
    step();
    EXPECT_EQ(take(), (Lines{"A:fixed step", "B:fixed step", "A:frame", "B:frame", "A:late frame",
                             "B:late frame"}));
}

// Covers both ways of being inactive: the object's own flag (Off) and an inactive parent (Child,
// whose own flag is on).
TEST_F(Lifecycle, InactiveObjectsGetNoCalls) {
    load_text(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "TestProbe"}]},
        {"name": "Parent", "active": false,
         "children": [{"name": "Child", "components": [{"type": "TestProbe"}]}]},
        {"name": "On", "components": [{"type": "TestProbe"}]}]})");
    step();
    EXPECT_EQ(take(), (Lines{"On:created", "On:enabled", "On:before first frame", "On:frame",
                             "On:late frame"}));

    // The disabled call is made inside set_active, so it is there before any step.
    object("On").set_active(false);
    EXPECT_EQ(take(), (Lines{"On:disabled"}));
    // Ten frames are long enough for several fixed steps to fall due, so their absence is tested
    // together with that of the frame calls.
    step(10);
    EXPECT_EQ(take(), Lines{});
    // The hierarchy answer takes the ancestors into account, while active_self() gives the
    // object's own flag, which the inactive parent leaves untouched.
    EXPECT_FALSE(object("Parent/Child").active_in_hierarchy());
    EXPECT_TRUE(object("Parent/Child").active_self());
}

// Components are added from inside a running frame call, while the engine is going through the
// behaviours, once to an active and once to an inactive object.
TEST_F(Lifecycle, BehaviourAddedAtRunTime) {
    load_text(R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]},
                              {"name": "B"},
                              {"name": "C", "active": false}]})");
    // The action removes its own entry, so B and C get one probe each and not another in the next
    // frame.
    probe("A").actions["frame"] = [&](TestProbe& self) {
        object("B").add_component<TestProbe>();
        object("C").add_component<TestProbe>();
        self.actions.erase("frame");
    };
    // Drops A's created and enabled lines from the load.
    take();
    step();
    // Added to an active object: created and enabled inside the add; its frame
    // calls start next frame. Added to an inactive object: nothing yet.
    EXPECT_EQ(take(),
              (Lines{"A:before first frame", "A:frame", "B:created", "B:enabled", "A:late frame"}));
    // A fixed step is due in this frame but goes to A alone: B hasn't had its before-first-frame
    // call, and fixed steps come ahead of that.
    step();
    EXPECT_EQ(take(), (Lines{"A:fixed step", "B:before first frame", "A:frame", "B:frame",
                             "A:late frame", "B:late frame"}));
    // The probe added to C a frame ago has waited for this, and gets both calls now.
    object("C").set_active(true);
    EXPECT_EQ(take(), (Lines{"C:created", "C:enabled"}));
}

// Counts the fixed steps that a given number of frames yields at different time scales. The
// expected count is the scaled time divided by 0.02 s.
TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
    struct Case {
        const char* what;
        float time_scale;
        float frame_seconds;
        int frames;
        int steps;
    };
    // Sixty frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps; half speed halves that and double
    // speed doubles it. One frame of 0.1 s holds 0.1 / 0.02 = 5. In the last case 16 steps make
    // 0.32 s, so the rest of the one-second frame is dropped by the cap.
    const Case cases[] = {
        {"one second of frames", 1.0f, 1.0f / 60.0f, 60, 50},
        {"half speed", 0.5f, 1.0f / 60.0f, 60, 25},
        {"double speed", 2.0f, 1.0f / 60.0f, 60, 100},
        {"paused", 0.0f, 1.0f / 60.0f, 60, 0},
        {"several in one long frame", 1.0f, 0.1f, 1, 5},
        {"a very long frame is capped at the maximum delta", 1.0f, 1.0f, 1, 16},
    };
    for (const Case& c : cases) {
        // Time left over from one case would shift the count of the next, so the fixture's own
        // world isn't used here.
        World w;  // fresh time for each case
        SceneObject& o = w.create_object("Stepper");
        int steps = 0;
        // Stays false once a single step has seen a wrong value, so one check after the frames
        // covers all the steps.
        bool right_delta = true;
        o.add_component<TestProbe>().actions["fixed step"] = [&](TestProbe&) {
            ++steps;
            right_delta = right_delta && w.time.in_fixed_step && w.time.step_delta() == 0.02f;
        };
        // A behaviour gets no fixed steps before its first frame call. Without this empty frame
        // the case of one long frame would count 0 steps rather than 5.
        w.step_frame(0.0f);  // the probe starts; no time passes
        EXPECT_EQ(steps, 0);
        w.time.time_scale = c.time_scale;
        w.step_frames(c.frames, c.frame_seconds);
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_TRUE(right_delta) << c.what;
        // The flag has to be down again once the frames are over, since code run outside a fixed
        // step reads it too.
        EXPECT_FALSE(w.time.in_fixed_step);
    }
}

}  // namespace
