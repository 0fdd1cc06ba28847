// Timed sequences: the synchronous start, where in the frame each wait
// resumes, scaled time, starting and stopping by name, how long a sequence
// lives, nesting and faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/registry.h"
#include "engine/data/scenes.h"
#include "support/fixture.h"
#include "support/probes.h"

namespace {

using namespace engine;
using engine::testing::journal;
using engine::testing::Lines;

// Reads the frame from the current world, not from a fixture member, so tests that build a World
// of their own get that world's count. A note in frame 3 reads "seq@3".
std::string at_frame(const std::string& what) {
    return what + "@" + std::to_string(World::current().time.frame_count);
}
// The journal is shared by the whole program, so the order of its entries shows how sequences
// interleave with the frame calls. Tests must clear it before comparing it whole.
void note(const std::string& what) {
    journal().push_back(at_frame(what));
}

enum class Wait { next_frame, zero_seconds, seconds, end_of_frame, fixed_step };

// Hosts the sequences under test. Its frame calls write the frame points
// ("fixed@N", "frame@N", "late@N") so a sequence's note shows where it resumed.
class TestSequencer : public Behaviour {
public:
    bool clock = false;      // write the frame points
    // Frame calls begin with frame 1, so the default 0 matches none of them and nothing starts by
    // itself.
    int start_on_frame = 0;  // start wait_once(wait) from this frame's frame call
    Wait wait = Wait::next_frame;
    float seconds = 0.0f;
    int ticks = 0;
    std::function<void(TestSequencer&)> on_disabled_do;

    void on_fixed_step() override {
        if (clock) note("fixed");
    }
    void on_frame() override {
        if (clock) note("frame");
        // Runs after the "frame" note, so in the journal the start always follows the frame point.
        // The equality holds in one frame only, so one sequence is started.
        if (start_on_frame == world().time.frame_count) start_sequence(wait_once(wait, seconds));
    }
    void on_late_frame() override {
        if (clock) note("late");
    }
    void on_disabled() override {
        // Calling an empty std::function throws, hence the test; most tests here leave it unset.
        if (on_disabled_do) on_disabled_do(*this);
    }

    // Makes exactly one wait and then one note, so the note's neighbours in the journal show where
    // that wait resumed. The parameters are taken by value and copied into the coroutine, which
    // keeps them valid while it is suspended.
    static Sequence wait_once(Wait w, float s) {
        if (w == Wait::next_frame)
            co_await next_frame();
        else if (w == Wait::zero_seconds)
            co_await wait_seconds(0.0f);
        else if (w == Wait::seconds)
            co_await wait_seconds(s);
        else if (w == Wait::end_of_frame)
            co_await end_of_frame();
        else
            co_await next_fixed_step();
        note("seq");
    }
    // Counts frames for ever.
    Sequence tick() {
        // Never finishes by itself, so it ends only when it is stopped or its owner goes. The
        // count rises after the wait: starting adds nothing and each stepped frame adds one.
        for (;;) {
            co_await next_frame();
            ++ticks;
        }
    }
    // Like tick, but it writes to the journal, so its place within the frame is visible too.
    Sequence tock() {
        for (;;) {
            co_await next_frame();
            note("tock");
        }
    }
    Sequence faulty() {
        // Waiting first moves the fault into a later frame, where the scheduler resumes the body,
        // instead of into the call that starts it.
        co_await next_frame();
        Ref<SceneObject> target;  // never assigned
        // Following the unassigned reference raises the fault, so the note after it is never
        // written.
        target->set_name("unreachable");
        note("after fault");
    }
};

// Only these can be started by name. wait_once takes arguments, so it is started from the Sequence
// it returns.
ENGINE_TYPE(TestSequencer, "TestSequencer") {
    t.sequence("tick", &TestSequencer::tick);
    t.sequence("tock", &TestSequencer::tock);
    t.sequence("faulty", &TestSequencer::faulty);
}

class Sequences : public engine::testing::WithTypes<engine::testing::WorldTest, TestSequencer> {
protected:
    Sequences() {
        // Clears what an earlier test may have left in the shared journal before the host exists.
        journal().clear();
        load_text(R"({"objects": [{"name": "Parent", "children": [
                        {"name": "Host", "components": [{"type": "TestSequencer"}]}]}]})");
        // Adds "render@N" to the journal in every frame of the fixture's world. Tests that compare
        // the whole journal must expect these entries or unsubscribe with the stored id.
        render_ = world->render_hooks.subscribe([] { note("render"); });
    }
    // Looks the component up on every call. A test that reloads the scene gets a new component, so
    // a reference kept from before the reload must not be used.
    TestSequencer& host() { return component<TestSequencer>("Parent/Host"); }
    // Steps until `done` holds (at most `limit` frames); returns the frame count then.
    int64_t step_until(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 0; i < limit && !done(); ++i) step();
        return world->time.frame_count;
    }
    CallbackList<>::Id render_ = 0;
};

TEST_F(Sequences, RunsSynchronouslyToItsFirstWait) {
    // Takes pointers as parameters instead of capturing the flags. A coroutine copies its
    // parameters, but captures stay in the lambda object, which would then have to outlive the
    // sequence.
    auto body = [](bool* before, bool* after) -> Sequence {
        *before = true;
        co_await next_frame();
        *after = true;
    };
    bool before = false, after = false;
    // Returns once the body reaches its first wait, so the first flag is already set although no
    // frame has been stepped.
    SequenceHandle h = host().start_sequence(body(&before, &after));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_TRUE(h.running());
    step();
    EXPECT_TRUE(after);
    EXPECT_FALSE(h.running());
    // A finished sequence must leave the scheduler, not just report that it has stopped.
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

TEST_F(Sequences, EachWaitResumesAtItsPointOfTheFrame) {
    struct Case {
        const char* what;
        Wait wait;
        // 0.04 s is 2.4 frames, so it takes three. Started before frame 1, it resumes in frame 3,
        // at 0.05 s. Started in frame 1, at about 0.017 s, it is due at about 0.057 s and resumes
        // in frame 4.
        float seconds;
        int start_on_frame;  // 0: started by the test before frame 1
        // Within a frame the points come as fixed, frame, late, render. Checking both neighbours
        // pins the resumption to a single gap: after the frame calls, after rendering, or after
        // the fixed step.
        const char* before;  // the frame points around the resumption
        const char* resumed;
        const char* after;
    };
    // At 1/60 s a frame, frames 2, 3 and 4 each hold one fixed step; frame 1 none.
    const Case cases[] = {
        {"next frame", Wait::next_frame, 0, 0, "frame@1", "seq@1", "late@1"},
        {"zero seconds", Wait::zero_seconds, 0, 0, "frame@1", "seq@1", "late@1"},
        {"0.04 s", Wait::seconds, 0.04f, 0, "frame@3", "seq@3", "late@3"},
        {"end of frame", Wait::end_of_frame, 0, 0, "render@1", "seq@1", "fixed@2"},
        {"fixed step", Wait::fixed_step, 0, 0, "fixed@2", "seq@2", "frame@2"},
        {"next frame from a frame call", Wait::next_frame, 0, 1, "frame@2", "seq@2", "late@2"},
        {"zero seconds from a frame call", Wait::zero_seconds, 0, 1, "frame@2", "seq@2", "late@2"},
        {"0.04 s from a frame call", Wait::seconds, 0.04f, 1, "frame@4", "seq@4", "late@4"},
        {"end of frame from a frame call", Wait::end_of_frame, 0, 1, "render@1", "seq@1",
         "fixed@2"},
        {"fixed step from a frame call", Wait::fixed_step, 0, 1, "fixed@2", "seq@2", "frame@2"},
    };
    for (const Case& c : cases) {
        // A new world per case starts time at zero and holds one sequencer. The fixture's own
        // world is not stepped in this test.
        World w;
        SceneObject& o = w.create_object("Clock");
        auto& s = o.add_component<TestSequencer>();
        // The fixture's hook belongs to the other world, so this one needs its own for the
        // end-of-frame cases.
        w.render_hooks.subscribe([] { note("render"); });
        s.clock = true;
        s.wait = c.wait;
        s.seconds = c.seconds;
        s.start_on_frame = c.start_on_frame;
        journal().clear();
        // Cases with a nonzero start frame are started by the component's own frame call instead.
        if (!c.start_on_frame) s.start_sequence(TestSequencer::wait_once(c.wait, c.seconds));
        // Five frames are enough: the latest resumption is in frame 4, followed by that frame's
        // late point.
        w.step_frames(5, frame_time);
        const Lines& j = journal();
        auto it = std::find(j.begin(), j.end(), c.resumed);
        std::string all;
        for (const std::string& l : j) all += l + " ";
        // Must stop the test on failure, because the lines below read the entries next to this
        // iterator.
        ASSERT_NE(it, j.end()) << c.what << ": " << all;
        EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& l) { return l.starts_with("seq"); }),
                  1)
            << c.what << ": " << all;
        // Guards the two reads that follow: a note at either end of the journal has no neighbour
        // on that side.
        ASSERT_TRUE(it != j.begin() && it + 1 != j.end()) << c.what;
        EXPECT_EQ(*(it - 1), c.before) << c.what << ": " << all;
        EXPECT_EQ(*(it + 1), c.after) << c.what << ": " << all;
    }
}

TEST_F(Sequences, WaitSecondsCountsScaledTime) {
    struct Case {
        float time_scale;
        float seconds;
        // At scale 0.5 a frame adds 1/120 s, so one second takes 120 frames; at scale 2 it adds
        // 1/30 s and takes 30. The match is exact, so rounding in the summed frame times must not
        // delay a wait by a frame.
        int64_t frame;  // the frame it resumes in, at 1/60 s a frame
    };
    const Case cases[] = {{1.0f, 1.0f, 60}, {1.0f, 0.5f, 30}, {0.5f, 1.0f, 120}, {2.0f, 1.0f, 30}};
    for (const Case& c : cases) {
        World w;
        auto& s = w.create_object("Host").add_component<TestSequencer>();
        w.time.time_scale = c.time_scale;
        bool done = false;
        auto body = [](float seconds, bool* done) -> Sequence {
            co_await wait_seconds(seconds);
            *done = true;
        };
        // The loop that follows gives up at frame 1000, so a wait that never resumes fails the
        // comparison instead of hanging the test.
        s.start_sequence(body(c.seconds, &done));
        while (!done && w.time.frame_count < 1000) w.step_frame(frame_time);
        EXPECT_EQ(w.time.frame_count, c.frame) << "scale " << c.time_scale << ", " << c.seconds;
    }
}

TEST_F(Sequences, TimeScaleZeroPausesScaledWaitsOnly) {
    bool timed = false, zero = false, fixed = false;
    auto timed_body = [](bool* done) -> Sequence {
        co_await wait_seconds(1.0f);
        *done = true;
    };
    host().start_sequence(timed_body(&timed));
    // Thirty frames use up half of the one-second wait before the pause begins.
    step(30);  // half a second
    world->time.time_scale = 0.0f;
    auto zero_body = [](bool* done) -> Sequence {
        co_await wait_seconds(0.0f);
        *done = true;
    };
    auto fixed_body = [](bool* done) -> Sequence {
        co_await next_fixed_step();
        *done = true;
    };
    // Both are started while time stands still. The zero wait needs only another frame, while the
    // fixed wait needs scaled time to advance.
    host().start_sequence(zero_body(&zero));
    host().start_sequence(fixed_body(&fixed));
    step();
    EXPECT_TRUE(zero);  // frames go on while paused
    // At normal speed these frames would be more than three seconds, so any leak of unscaled time
    // would complete the timed wait.
    step(200);
    EXPECT_FALSE(timed);
    EXPECT_FALSE(fixed);  // no fixed steps while paused

    world->time.time_scale = 1.0f;
    // The wait keeps the half second it had before the pause and needs 30 more frames. After 29 it
    // must still be waiting.
    step(29);
    EXPECT_FALSE(timed);
    step();
    EXPECT_TRUE(timed);  // the other half second
    EXPECT_TRUE(fixed);
}

TEST_F(Sequences, StartAndStopByName) {
    TestSequencer& s = host();
    s.start_sequence("tick");
    s.start_sequence("tock");
    EXPECT_TRUE(s.sequence_running("tick"));
    EXPECT_TRUE(s.sequence_running("tock"));
    step(3);
    // Three frames give three counts, because starting the sequence only runs it to its first
    // wait.
    EXPECT_EQ(s.ticks, 3);

    s.stop_sequence("tick");
    EXPECT_FALSE(s.sequence_running("tick"));
    EXPECT_TRUE(s.sequence_running("tock"));
    journal().clear();
    step(2);
    EXPECT_EQ(s.ticks, 3);
    // Frames 4 and 5 follow the three stepped above. In each, tock resumes before rendering.
    EXPECT_EQ(journal(), (Lines{"tock@4", "render@4", "tock@5", "render@5"}));

    s.start_sequence("tick");
    s.start_sequence("tick");  // a name may run more than once; stop ends them all
    step();
    // Two copies are running, so a single frame takes the count from 3 to 5.
    EXPECT_EQ(s.ticks, 5);
    s.stop_sequence("tick");
    EXPECT_FALSE(s.sequence_running("tick"));

    s.stop_all_sequences();
    EXPECT_FALSE(s.sequence_running("tock"));
    EXPECT_EQ(world->scheduler().running_count(), 0u);
    journal().clear();
    step(2);
    EXPECT_EQ(s.ticks, 5);
    // Six frames have passed by now, so these are 7 and 8, with only the render hook left to
    // write.
    EXPECT_EQ(journal(), (Lines{"render@7", "render@8"}));

    // An unknown name is reported to the caller as a Fault when the call comes straight from the
    // test.
    EXPECT_THROW(s.start_sequence("no_such_sequence"), Fault);
}

TEST_F(Sequences, LivesAsLongAsItsObjectIsActive) {
    struct Case {
        const char* what;
        // The actions look up their objects when they run, because the scene is reloaded after
        // every case.
        std::function<void()> act;
        bool survives;
    };
    const Case cases[] = {
        {"behaviour disabled", [&] { host().set_enabled(false); }, true},
        {"object deactivated", [&] { object("Parent/Host").set_active(false); }, false},
        {"parent deactivated", [&] { object("Parent").set_active(false); }, false},
        {"object destroyed", [&] { object("Parent/Host").destroy(); }, false},
        {"behaviour destroyed", [&] { host().destroy(); }, false},
    };
    for (const Case& c : cases) {
        // The running sequence holds a pointer to this local, so it has to end before the
        // iteration does. The reload further down ends even the one that survived its act.
        int ticks = 0;
        auto count = [](int* n) -> Sequence {
            for (;;) {
                co_await next_frame();
                ++*n;
            }
        };
        SequenceHandle h = host().start_sequence(count(&ticks));
        step(2);
        c.act();
        step();  // a destroy lands at the end of this frame
        // Read after the extra step, because a sequence may still tick in the frame whose end
        // carries out the destroy.
        int after_act = ticks;
        step(5);
        if (c.survives) {
            // Disabling the behaviour leaves the sequence running at its full rate of one tick a
            // frame; only the object's activity matters.
            EXPECT_EQ(ticks, after_act + 5) << c.what;
            EXPECT_TRUE(h.running()) << c.what;
        } else {
            EXPECT_EQ(ticks, after_act) << c.what;
            EXPECT_FALSE(h.running()) << c.what;
        }
        // Back to a fresh host for the next case; an ended sequence stays ended.
        load_text(R"({"objects": [{"name": "Parent", "children": [
                        {"name": "Host", "components": [{"type": "TestSequencer"}]}]}]})");
        // Frames on the new scene show that loading a fresh host does not revive a sequence that
        // has ended.
        step(2);
        if (!c.survives) {
            EXPECT_EQ(ticks, after_act) << c.what;
        }
        // Holds for the surviving case as well, since replacing the scene removes the object its
        // sequence belonged to.
        EXPECT_EQ(world->scheduler().running_count(), 0u) << c.what;
    }
}

// Each act runs from inside the sequence it ends, so the scheduler is in the middle of resuming
// that sequence when the request arrives.
TEST_F(Sequences, SequenceMayEndItself) {
    struct Case {
        const char* what;
        std::function<void(TestSequencer&)> act;
    };
    const Case cases[] = {
        {"stop by its own name", [](TestSequencer& s) { s.stop_sequence("self"); }},
        {"stop all", [](TestSequencer& s) { s.stop_all_sequences(); }},
        {"deactivate its object", [](TestSequencer& s) { s.object().set_active(false); }},
        {"destroy its object", [](TestSequencer& s) { s.object().destroy(); }},
    };
    for (const Case& c : cases) {
        SceneObject& o = world->create_object("Self");
        // The id is kept because the last case destroys the object, after which the reference
        // above may no longer be used.
        ObjectId id = o.id();
        auto& s = o.add_component<TestSequencer>();
        auto body = [](TestSequencer* s,
                       const std::function<void(TestSequencer&)>* act) -> Sequence {
            co_await next_frame();
            journal().push_back("before");
            (*act)(*s);
            // The body must not get past this wait, whichever way it was ended. The act is passed
            // by pointer, which stays valid because the cases outlive the loop.
            co_await next_frame();
            journal().push_back("after");
        };
        journal().clear();
        // The explicit name gives the stop-by-name case something to match.
        SequenceHandle h = s.start_sequence(body(&s, &c.act), "self");
        step(3);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "before"), 1) << c.what;
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "after"), 0) << c.what;
        EXPECT_FALSE(h.running()) << c.what;
        EXPECT_EQ(world->scheduler().running_count(), 0u) << c.what;
        // The cases that only stop or deactivate leave the object behind, so it is removed here.
        // The step after it lets the removal land before the next case begins.
        if (auto* left = static_cast<SceneObject*>(Object::find(id))) left->destroy();
        step();
    }
}

TEST_F(Sequences, NestedSequenceRunsToItsEndInsideTheOuterOne) {
    struct Bodies {
        // The co_return makes this a coroutine even though it has no wait. Awaiting it finishes at
        // once, so the outer body goes on in the same frame.
        static Sequence instant() {
            note("instant");
            co_return;
        }
        static Sequence inner() {
            note("inner start");
            co_await next_frame();
            note("inner middle");
            // 0.03 s is 1.8 frames, so it takes two: resumed in frame 1, the inner body ends in
            // frame 3.
            co_await wait_seconds(0.03f);
            note("inner end");
        }
        static Sequence outer() {
            note("outer start");
            co_await instant();
            // When the inner sequence ends, the outer one continues in that same frame, which is
            // why both notes carry @3 before the last wait moves on to frame 4.
            co_await inner();
            note("outer after inner");
            co_await next_frame();
            note("outer end");
        }
    };
    // Removes the render entries, so the journal can be compared with the notes of the sequences
    // alone.
    world->render_hooks.unsubscribe(render_);
    SequenceHandle h = host().start_sequence(Bodies::outer());
    // Everything up to the inner sequence's first wait has run before any frame, nested bodies
    // included.
    EXPECT_EQ(journal(), (Lines{"outer start@0", "instant@0", "inner start@0"}));
    step(4);
    EXPECT_EQ(journal(), (Lines{"outer start@0", "instant@0", "inner start@0", "inner middle@1",
                                "inner end@3", "outer after inner@3", "outer end@4"}));
    EXPECT_FALSE(h.running());

    // Stopped while the inner one waits: neither goes on.
    journal().clear();
    h = host().start_sequence(Bodies::outer());
    step();
    // The handle belongs to the outer sequence, and stopping it must end the inner one too.
    // Without that, "inner end" would appear in frame 7, within the three frames stepped next.
    host().stop_sequence(h);
    step(3);
    EXPECT_EQ(journal(), (Lines{"outer start@4", "instant@4", "inner start@4", "inner middle@5"}));
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

TEST_F(Sequences, FaultEndsOnlyThatSequence) {
    TestSequencer& s = host();
    // Runs beside the faulty sequence to show that a fault does not reach other sequences of the
    // same behaviour.
    s.start_sequence("tick");
    SequenceHandle bad = s.start_sequence("faulty");
    step(3);
    // One line after three frames shows that the ended sequence is not resumed and does not fault
    // again.
    EXPECT_EQ(logged_count("Fault in"), 1u);
    EXPECT_TRUE(log.contains(LogLevel::fault,
                             "Fault in TestSequencer on \"Parent/Host\" (sequence "
                             "\"faulty\"): an unassigned reference"));
    EXPECT_FALSE(logged("after fault"));
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(s.sequence_running("tick"));
    EXPECT_EQ(s.ticks, 3);

    // A fault in a nested sequence ends the outer one too, with one line.
    auto inner = []() -> Sequence {
        co_await next_frame();
        fault("the squad is gone");
    };
    // Captures inner, so this lambda object must stay alive while the sequence runs; as a local of
    // the test it does.
    auto outer = [inner]() -> Sequence {
        co_await inner();
        note("outer went on");
    };
    log.clear();
    // The name is given to the outer sequence only, and the fault line uses it although the fault
    // was raised in the inner one.
    s.start_sequence(outer(), "outer");
    step(2);
    EXPECT_EQ(logged_count("Fault in"), 1u);
    EXPECT_TRUE(logged("(sequence \"outer\"): the squad is gone"));
    EXPECT_TRUE(std::none_of(journal().begin(), journal().end(),
                             [](auto& l) { return l.starts_with("outer went on"); }));
    EXPECT_FALSE(s.sequence_running("outer"));
    // Three earlier frames plus these two: tick did not miss a frame while the other sequence
    // faulted.
    EXPECT_EQ(s.ticks, 5);
}

TEST_F(Sequences, StartingOnAnInactiveObjectIsAFault) {
    TestSequencer& s = host();
    // Only the parent is switched off. The host counts as inactive through it, and the message
    // names the host's own path.
    object("Parent").set_active(false);
    auto body = []() -> Sequence { co_await next_frame(); };
    try {
        s.start_sequence(body(), "walk");
        ADD_FAILURE() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(std::string(f.what()),
                  "cannot start sequence \"walk\" on inactive object \"Parent/Host\"");
    }
    // Starting by name is refused in the same way as starting from a Sequence.
    EXPECT_THROW(s.start_sequence("tick"), Fault);
    EXPECT_EQ(world->scheduler().running_count(), 0u);

    // From a hook, the fault ends that call with one fault line.
    object("Parent").set_active(true);
    // When this hook runs the object already counts as inactive, so the start is refused and the
    // fault leaves the hook before the note.
    s.on_disabled_do = [](TestSequencer& self) {
        self.start_sequence("tick");
        note("not reached");
    };
    // The fault raised in the hook must not escape from this call; it ends up in the log instead.
    object("Parent").set_active(false);
    EXPECT_EQ(logged_count("Fault in"), 1u);
    EXPECT_TRUE(
        logged("Fault in TestSequencer on \"Parent/Host\" (disabled): cannot start "
               "sequence \"tick\" on inactive object \"Parent/Host\""));
    // Nothing was written because the hook was cut short, and no frame has been stepped that would
    // add a render entry.
    EXPECT_EQ(journal(), Lines{});
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

}  // namespace

namespace {

// A sequence that replaces the whole scene, its own behaviour included, while
// it runs, then waits: the scheduler must not touch the deleted behaviour.
class TestSceneSwapper : public engine::Behaviour {
public:
    engine::Sequence swap() {
        // Deletes the behaviour this body belongs to. Nothing after this line may use a member;
        // the wait below is a free function and does not need one.
        engine::scenes(world()).load_scene_text(R"({"objects": [{"name": "After"}]})", "swapped");
        co_await engine::next_frame();
    }
};

ENGINE_TYPE(TestSceneSwapper, "TestSceneSwapper") {
    t.sequence("swap", &TestSceneSwapper::swap);
}

using SceneSwapTest = engine::testing::WithTypes<engine::testing::WorldTest, TestSceneSwapper>;

TEST_F(SceneSwapTest, ASequenceThatReplacesItsOwnSceneEndsCleanly) {
    load_text(R"({"objects": [{"name": "Before", "components": [{"type": "TestSceneSwapper"}]}]})");
    auto& swapper = component<TestSceneSwapper>("Before");
    // The whole swap happens inside this call, since a sequence runs at once to its first wait.
    // The swapper reference is dangling afterwards, so the checks go through the world.
    swapper.start_sequence("swap");
    EXPECT_NE(world->find_path("After"), nullptr);
    EXPECT_EQ(world->find_path("Before"), nullptr);
    // Gives the scheduler several chances to resume the sequence whose owner is gone; it must have
    // dropped it.
    step(3);
    EXPECT_EQ(world->scheduler().running_count(), 0u);
}

}  // namespace
