/*
 * Walks an object carrying the trigger component onto tagged markers and checks what each tag
 * switches, plays and starts. A contact runs a table entry at once, and the sequence it starts
 * then works through its waits, often handing over to "gamewin", which opens the level-complete
 * panel. Most checks compare a snapshot of the scene before and after, so an unexpected change
 * fails as surely as a missing one. Two tests break the scene on purpose, one before the contact
 * and one after it, to separate faults in the entry from faults in the sequence.
 */
#include "game/missions/tank_trigger.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/fx/shakecamera.h"
#include "game_fixture.h"
#include "objective_scene.h"

namespace game::testing {
namespace {

using platform::sound::SoundManager;

// The fixture's members are made public because the case tables hold functions that take a
// TankTriggerTest reference and use them from outside the class's own methods.
class TankTriggerTest : public GameTest {
public:
    using GameTest::component;
    using GameTest::object;
    using GameTest::step;
    using GameTest::world;

    // Called again for each case in a loop. It loads a fresh scene and fetches the trigger again,
    // since the earlier pointer belonged to the scene before.
    void start(const std::string& markers) {
        load_text(objective_scene(markers));
        step();
        trigger = &component<tankTrigger>("Runner");
    }
    // The runner walks onto x (or away from every marker) and the fixed step
    // that follows reports the overlaps.
    void walk_onto(float x) {
        // Markers lie on the x axis, so y and z of zero put the runner on their line.
        object("Runner").transform().set_position({x, 0, 0});
        step(3);
    }
    void walk_away() {
        // Goes back to the starting place, 20 units from the markers. Contact has to end here
        // before walking on again can count as a new entry.
        object("Runner").transform().set_position({0, 0, -20});
        step(3);
    }
    // Every switchable object of the scene and its activity.
    std::map<std::string, bool> snapshot() {
        // Uses each object's own flag, so hiding a parent does not show up as a change in its
        // children.
        std::map<std::string, bool> s;
        for (const NamedObject& o : named_objects())
            for (int k = 0; k < 3; ++k) {
                std::string path = std::string("Named/") + o.name + "/C" + std::to_string(k);
                // A destroyed child is left out instead of recorded as inactive, so a snapshot can
                // hold fewer entries after a test removes one.
                if (engine::SceneObject* child = world->find_path(path))
                    s[path] = child->active_self();
            }
        for (const char* path : {"Canvas/uploading", "Canvas/c4pass", "Canvas/LevelComplete"})
            s[path] = object(path).active_self();
        return s;
    }
    // Fails for every object whose activity differs from `before` other than by `changes`.
    void expect_changes(const std::map<std::string, bool>& before,
                        const std::map<std::string, bool>& changes) {
        // Starts from the earlier state and overwrites the listed paths; whatever is not listed
        // must be unchanged. An empty list therefore means that nothing may change.
        std::map<std::string, bool> expected = before;
        for (const auto& [path, active] : changes) {
            // Catches a mistyped path in a case table, which would otherwise be added as a new
            // entry.
            ASSERT_TRUE(expected.count(path)) << path;
            expected[path] = active;
        }
        auto now = snapshot();
        // Compared before the loop, because looking up an absent path in the map adds it as false
        // and would hide a vanished object that was expected to be inactive.
        EXPECT_EQ(now.size(), expected.size());
        for (const auto& [path, active] : expected) EXPECT_EQ(now[path], active) << path;
    }
    size_t sounds(const char* clip) { return SoundManager::instance().recording()->count(clip); }
    bool marker_present(const char* name = "M") {
        return world->find_path(std::string("Markers/") + name) != nullptr;
    }
    bool active(const std::string& path) { return object(path).active_in_hierarchy(); }

    tankTrigger* trigger = nullptr;
};

// Every row of the marker table: what its entry switches, the sound it plays
// and the sequence it starts; the marker is gone at the end of the frame.
TEST_F(TankTriggerTest, EveryMarkerTagRunsItsEntryOnce) {
    struct Case {
        const char* tag;
        const char* sound;     // none: nullptr
        const char* sequence;  // none: nullptr
        std::map<std::string, bool> changes;
    };
    // Builds the row for a planted charge: child 1 of the charge object appears, the uploading
    // display comes on and the blast sequence starts, with no sound. For "lvl1task" that is
    // Named/blantc4lvl1/C1 and "blastlvl1".
    auto charge = [](const char* tag, const char* charge_object, const char* blast) {
        return Case{
            tag,
            nullptr,
            blast,
            {{std::string("Named/") + charge_object + "/C1", true}, {"Canvas/uploading", true}}};
    };
    // Builds the row for planting at a map's site: child 0 gives way to child 2, with the planting
    // sound. It runs the same "bombdefu" sequence as the defusal.
    auto plant = [](const char* tag, const char* site) {
        return Case{tag,
                    "bombplanted",
                    "bombdefu",
                    {{std::string("Named/") + site + "/C0", false},
                     {std::string("Named/") + site + "/C2", true}}};
    };
    // The changes listed are those made on contact; what the sequences do later is tested further
    // down. The defusal row switches child 0 off on all four maps, whichever one is in play. Tags
    // may share a sequence, as "lvl12task" and "lvl27task2" do, and "lvl27task" starts none.
    const Case cases[] = {
        {"c4off",
         nullptr,
         "bombdefu",
         {{"Canvas/c4pass", true},
          {"Named/bombactive/C0", false},
          {"Named/bombactive/C1", false},
          {"Named/bombactive/C2", false},
          {"Named/dust1/C0", false},
          {"Named/dust2/C0", false},
          {"Named/kvitaly/C0", false},
          {"Named/kvoffice/C0", false}}},
        plant("c4ondust1", "plantc4dust1"),
        plant("c4ondust2", "plantc4dust2"),
        plant("c4kvitaly", "plantc4kvitaly"),
        plant("c4kvoffic", "plantc4kvoffice"),
        charge("lvl1task", "blantc4lvl1", "blastlvl1"),
        charge("lvl3task", "blantc4lvl3", "blastlvl3"),
        charge("lvl6task", "blantc4lvl6", "blastlvl6"),
        charge("lvl9task1", "blantc4lvl9", "blastlvl9"),
        {"lvl12task", "typing", "computertype", {{"Canvas/uploading", true}}},
        {"lvl15task", nullptr, "gamewin", {{"Named/extralvl15/C0", false}}},
        charge("lvl18task", "blantc4lvl18", "blastlvl18"),
        charge("lvl21task", "blantc4lvl21", "blastlvl21"),
        {"lvl24task", nullptr, "startalarm24", {{"Named/countdown/C0", true}}},
        {"lvl24task2", "Button1", "gamewin", {{"Named/alarm/C0", false}}},
        {"lvl27task", nullptr, nullptr, {{"Named/Enemieslvl27/C0", true}}},
        {"lvl27task2", "typing", "computertype", {{"Canvas/uploading", true}}},
        charge("lvl30task", "blantc4lvl30", "blastlvl30"),
    };
    // Every known sequence is checked for every tag, so an entry that starts the wrong one, or a
    // second one, fails.
    const char* all_sequences[] = {"blastlvl1",    "blastlvl3",  "blastlvl6",  "blastlvl9",
                                   "blastlvl18",   "blastlvl21", "blastlvl30", "startalarm24",
                                   "computertype", "gamewin",    "bombdefu"};
    const char* all_sounds[] = {"bombplanted", "typing", "Button1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        start(marker("M", c.tag));
        auto before = snapshot();
        // Plays are compared as a difference from this count, so the check does not rely on the
        // recording being empty at the start of a round.
        std::map<std::string, size_t> sounds_before;
        for (const char* s : all_sounds) sounds_before[s] = sounds(s);

        walk_onto(0);
        // Only a few steps have passed, far less than the shortest sequence wait, so these are the
        // entry's immediate effects alone.
        expect_changes(before, c.changes);
        for (const char* s : all_sounds)
            EXPECT_EQ(sounds(s), sounds_before[s] + (c.sound && std::string(c.sound) == s ? 1 : 0))
                << s;
        for (const char* q : all_sequences)
            EXPECT_EQ(trigger->sequence_running(q), c.sequence && std::string(c.sequence) == q)
                << q;
        EXPECT_FALSE(marker_present());
        EXPECT_FALSE(logged_fault());

        // Nothing fires twice: walking off and on again meets no marker.
        auto after = snapshot();
        // The marker is gone, so the second visit must change nothing. The new snapshot keeps the
        // first visit's changes out of the comparison.
        walk_away();
        walk_onto(0);
        expect_changes(after, {});
    }
}

TEST_F(TankTriggerTest, UnknownTagsAndUntaggedObjectsChangeNothing) {
    // Near misses: an unused level number, a different letter case and a trailing blank. None may
    // match, so tags are compared exactly.
    for (const char* tag : {"Untagged", "lvl2task", "C4OFF", "lvl24task ", "Player"}) {
        SCOPED_TRACE(tag);
        start(marker("M", tag));
        auto before = snapshot();
        walk_onto(0);
        expect_changes(before, {});
        EXPECT_TRUE(marker_present());
        // An unknown tag must not start a sequence either, which a snapshot alone would not show.
        EXPECT_EQ(world->scheduler().running_count(), 0u);
        EXPECT_FALSE(logged_fault());
    }
}

TEST_F(TankTriggerTest, TwoMarkersMetInOneFrameRunOneAfterTheOther) {
    // The markers stand 0.4 apart and the runner stops midway, so it overlaps both within the same
    // fixed step.
    start(marker("M", "lvl12task", 0.0f) + "," + marker("N", "lvl15task", 0.4f));
    walk_onto(0.2f);
    EXPECT_FALSE(marker_present("M"));
    EXPECT_FALSE(marker_present("N"));
    // Both sequences run side by side: the second entry does not stop the one the first entry
    // started.
    EXPECT_TRUE(trigger->sequence_running("computertype"));
    EXPECT_TRUE(trigger->sequence_running("gamewin"));
    EXPECT_TRUE(active("Canvas/uploading"));
    EXPECT_FALSE(active("Named/extralvl15/C0"));
}

// A step that needs something missing ends the entry there with a fault line:
// the steps before it stay done, sequences already started run on, and the
// marker stays, so it fires again (from its first step) once the scene is fixed.
TEST_F(TankTriggerTest, AFaultEndsTheEntryAtThatStepAndTheMarkerStays) {
    // The breakage is applied before the contact and the repair after it. The remaining fields
    // describe how far the entry got before its fault.
    struct Case {
        const char* what;
        const char* tag;
        std::function<void(TankTriggerTest&)> breakage, repair;
        const char* fault;
        std::map<std::string, bool> done;  // the steps before the fault
        const char* sequence;              // started before the fault
        const char* sound;                 // played before the fault
    };
    // The rows also pin the order of steps. Planting plays its sound and starts "bombdefu" before
    // it touches the children, so both happen although child 2 is gone. "computertype" starts
    // before the uploading display is used. The defusal needs c4pass first, then goes through the
    // maps in order, so with kvitaly missing dust1 and dust2 are already switched. Lookups find
    // active objects only, so deactivating one is enough to make it missing.
    const Case cases[] = {
        {"a missing named object",
         "lvl1task",
         [](TankTriggerTest& t) { t.object("Named/blantc4lvl1").set_active(false); },
         [](TankTriggerTest& t) { t.object("Named/blantc4lvl1").set_active(true); },
         "no active object named \"blantc4lvl1\"",
         {},
         nullptr,
         nullptr},
        {"a child number past the end",
         "c4ondust1",
         [](TankTriggerTest& t) {
             // The step lets the removal take effect, so the next snapshot no longer contains this
             // child.
             t.object("Named/plantc4dust1/C2").destroy();
             t.step();
         },
         [](TankTriggerTest& t) {
             // C0 and C1 are still there, so the new child comes third and gets number 2 again. It
             // starts inactive like the one it replaces.
             t.world->create_object("C2", &t.object("Named/plantc4dust1").transform())
                 .set_active(false);
         },
         "no child 2 of \"Named/plantc4dust1\"",
         {{"Named/plantc4dust1/C0", false}},
         "bombdefu",
         "bombplanted"},
        {"an unassigned uploading",
         "lvl12task",
         [](TankTriggerTest& t) { t.trigger->uploading = nullptr; },
         [](TankTriggerTest& t) { t.trigger->uploading = &t.object("Canvas/uploading"); },
         "missing tankTrigger.uploading",
         {},
         "computertype",
         nullptr},
        {"an unassigned c4pass",
         "c4off",
         [](TankTriggerTest& t) { t.trigger->c4pass = nullptr; },
         [](TankTriggerTest& t) { t.trigger->c4pass = &t.object("Canvas/c4pass"); },
         "missing tankTrigger.c4pass",
         {},
         nullptr,
         nullptr},
        {"a map object missing from the defusal",
         "c4off",
         [](TankTriggerTest& t) { t.object("Named/kvitaly").set_active(false); },
         [](TankTriggerTest& t) { t.object("Named/kvitaly").set_active(true); },
         "no active object named \"kvitaly\"",
         {{"Canvas/c4pass", true},
          {"Named/bombactive/C0", false},
          {"Named/bombactive/C1", false},
          {"Named/bombactive/C2", false},
          {"Named/dust1/C0", false},
          {"Named/dust2/C0", false}},
         "bombdefu",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(marker("M", c.tag));
        // Done before the snapshot, so the damage itself is not counted as a change made by the
        // entry.
        c.breakage(*this);
        auto before = snapshot();
        size_t played = c.sound ? sounds(c.sound) : 0;
        // Cleared so that the fault count below covers this case alone.
        log.clear();

        walk_onto(0);
        EXPECT_TRUE(
            logged(std::string("Fault in tankTrigger on \"Runner\" (trigger enter): ") + c.fault));
        EXPECT_EQ(logged_count("Fault in"), 1u);
        expect_changes(before, c.done);
        // Exactly the sequence started before the fault keeps running; a fault does not cancel it.
        EXPECT_EQ(world->scheduler().running_count(), c.sequence ? 1u : 0u);
        if (c.sequence) {
            EXPECT_TRUE(trigger->sequence_running(c.sequence));
        }
        if (c.sound) {
            EXPECT_EQ(sounds(c.sound), played + 1);
        }
        // The marker is removed only when its entry finishes, which is what makes a retry
        // possible.
        EXPECT_TRUE(marker_present());

        // The game goes on; repaired, the marker fires its whole entry on the next contact.
        c.repair(*this);
        // The trigger reacts to entering, so the runner has to leave and come back. Standing on
        // the repaired marker would not fire it.
        walk_away();
        walk_onto(0);
        EXPECT_FALSE(marker_present());
        // The log was not cleared after the repair, so a count still at one means that the second
        // run had no fault.
        EXPECT_EQ(logged_count("Fault in"), 1u);
    }
}

TEST_F(TankTriggerTest, TheDefusalStoppedAtAMissingMapStillCompletesThroughBombdefu) {
    start(marker("M", "c4off"));
    // This map is the last one the defusal handles, so the other three are done when it fails.
    // "bombdefu" was started earlier in the entry and is not affected.
    object("Named/kvoffice").set_active(false);
    walk_onto(0);
    EXPECT_TRUE(logged("no active object named \"kvoffice\""));
    EXPECT_FALSE(active("Named/kvitaly/C0"));
    EXPECT_TRUE(marker_present());
    // The waits end at 2.9 and 3.1 seconds, around the three-second delay of "bombdefu".
    step_seconds(2.9);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    step_seconds(0.2);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    // The same sequence that opens the panel also takes the defusal display away.
    EXPECT_FALSE(active("Canvas/c4pass"));
}

// From the marker to the level-complete panel: a charge 6 s, the bomb 3 s, a
// computer 5 s, reaching a place and switching the alarm off 2 s.
TEST_F(TankTriggerTest, EachObjectiveCompletesTheLevelAfterItsDelay) {
    struct Case {
        const char* tag;
        double delay;
    };
    // The six seconds for a charge are two waits in a row: 4 s to the blast and 2 s in "gamewin".
    // Where an entry starts "gamewin" directly, only the 2 s remain.
    const Case cases[] = {{"lvl1task", 6},   {"lvl9task1", 6}, {"lvl18task", 6}, {"lvl30task", 6},
                          {"c4ondust1", 3},  {"c4kvoffic", 3}, {"c4off", 3},     {"lvl12task", 5},
                          {"lvl27task2", 5}, {"lvl15task", 2}, {"lvl24task2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        start(marker("M", c.tag));
        walk_onto(0);
        // Stops 0.1 s before the delay, and the next wait ends 0.1 s after it, so for a charge the
        // panel is checked at 5.9 and 6.1 seconds. The steps used for walking have to fit within
        // that margin.
        step_seconds(c.delay - 0.1);
        EXPECT_FALSE(active("Canvas/LevelComplete"));
        step_seconds(0.2);
        EXPECT_TRUE(active("Canvas/LevelComplete"));
        EXPECT_FALSE(active("Canvas/GP_Buttons"));
        EXPECT_FALSE(logged_fault());
    }
}

TEST_F(TankTriggerTest, ReinforcementsAndTheAlarmStartCompleteNothing) {
    for (const char* tag : {"lvl27task", "lvl24task"}) {
        SCOPED_TRACE(tag);
        start(marker("M", tag));
        walk_onto(0);
        // Longer than the alarm sequence, whose last change comes about 8 s after the contact. No
        // sequence may be left running, so the level cannot be completed later either.
        step_seconds(15);
        EXPECT_FALSE(active("Canvas/LevelComplete"));
        EXPECT_EQ(world->scheduler().running_count(), 0u);
    }
}

// Each blast sequence: at 4 s the camera shakes and the objective holder swaps
// children; `uploading` goes; "gamewin" follows.
TEST_F(TankTriggerTest, BlastSequencesShakeAndSwapTheObjectiveAtFourSeconds) {
    struct Case {
        const char* tag;
        const char* sequence;
        // Holds the objective's changes only; hiding the uploading display is common to every
        // blast and is added in the loop.
        std::map<std::string, bool> swap;
    };
    const Case cases[] = {
        {"lvl1task", "blastlvl1", {{"Named/Objective1/C1", true}, {"Named/Objective1/C0", false}}},
        {"lvl3task", "blastlvl3", {{"Named/Objective3/C1", true}, {"Named/Objective3/C0", false}}},
        {"lvl6task", "blastlvl6", {{"Named/Objective6/C1", true}, {"Named/Objective6/C0", false}}},
        // Level 9 keeps its holder's child 0; a separate object goes.
        {"lvl9task1", "blastlvl9", {{"Named/Objective9/C1", true}, {"Named/extralvl9/C0", false}}},
        // Level 18 keeps child 0 and loses child 2.
        {"lvl18task",
         "blastlvl18",
         {{"Named/Objective18/C1", true}, {"Named/Objective18/C2", false}}},
        {"lvl21task",
         "blastlvl21",
         {{"Named/Objective21/C1", true}, {"Named/Objective21/C0", false}}},
        {"lvl30task",
         "blastlvl30",
         {{"Named/Objective30/C1", true}, {"Named/Objective30/C0", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        start(marker("M", c.tag));
        // Fetched in each round, because loading the scene creates a new component.
        auto& shake = component<shakecamera>("Player/camerashake");
        walk_onto(0);
        // Taken after the contact, so the charge and the display that the entry switched on belong
        // to the starting state.
        auto fired = snapshot();
        step_seconds(3.9);
        // Nothing may move during the first 3.9 seconds; the changes all come together at the
        // blast.
        expect_changes(fired, {});
        EXPECT_FALSE(shake.shakecamerafor);
        step_seconds(0.2);
        auto changes = c.swap;
        changes["Canvas/uploading"] = false;
        expect_changes(fired, changes);
        EXPECT_TRUE(shake.shakecamerafor);
        // The blast sequence ends once it has started "gamewin", so the two are not left running
        // together.
        EXPECT_FALSE(trigger->sequence_running(c.sequence));
        EXPECT_TRUE(trigger->sequence_running("gamewin"));
    }
}

TEST_F(TankTriggerTest, TheAlarmSequenceSwitchesCountdownAlarmAndEnemies) {
    start(marker("M", "lvl24task"));
    // The scene starts with this child on. It is switched off first so that the sequence turning
    // it on can be seen.
    object("Named/alarm/C0").set_active(false);
    walk_onto(0);
    EXPECT_TRUE(active("Named/countdown/C0"));
    step_seconds(3.9);
    EXPECT_TRUE(active("Named/countdown/C0"));
    EXPECT_FALSE(active("Named/alarm/C0"));
    // Passes the 4 s mark, where the countdown goes and the alarm comes on together. The enemies
    // have a second wait of their own.
    step_seconds(0.2);
    EXPECT_FALSE(active("Named/countdown/C0"));
    EXPECT_TRUE(active("Named/alarm/C0"));
    EXPECT_FALSE(active("Named/Enemieslvl24/C0"));
    // 3.9, 0.2 and 3.8 make 7.9 seconds, just before the enemies appear; the next 0.2 passes 8, so
    // the second wait is also 4 s.
    step_seconds(3.8);
    EXPECT_FALSE(active("Named/Enemieslvl24/C0"));
    step_seconds(0.2);
    EXPECT_TRUE(active("Named/Enemieslvl24/C0"));
}

TEST_F(TankTriggerTest, WaitsHoldWhileTheTimeScaleIsZero) {
    start(marker("M", "lvl1task"));
    walk_onto(0);
    step_seconds(1);
    // One of the four seconds has passed when game time stops. The ten seconds stepped next must
    // not count towards the wait.
    world->time.time_scale = 0.0f;
    step_seconds(10);
    EXPECT_TRUE(active("Canvas/uploading"));
    EXPECT_TRUE(active("Named/Objective1/C0"));
    EXPECT_TRUE(trigger->sequence_running("blastlvl1"));
    world->time.time_scale = 1.0f;
    // Waiting resumes where it stopped: 1 + 2.9 is 3.9 seconds of game time, and the next 0.2
    // passes the blast at 4. A wait that restarted from zero would not have ended by then.
    step_seconds(2.9);
    EXPECT_TRUE(active("Canvas/uploading"));
    step_seconds(0.2);
    EXPECT_FALSE(active("Canvas/uploading"));
    EXPECT_TRUE(active("Named/Objective1/C1"));
    // "gamewin" started at the blast; the panel follows 2 s later.
    step_seconds(1.8);
    // The blast came about 0.1 s before the last check, so "gamewin" has run for roughly 1.9 of
    // its 2 seconds here and 2.1 after the next wait.
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    step_seconds(0.2);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
}

// A sequence step that needs something missing ends that sequence with a
// fault line; what it did before stays done and the level is not completed.
TEST_F(TankTriggerTest, AFaultEndsTheSequenceAtThatStep) {
    struct Case {
        const char* what;
        const char* tag;
        // Applied after the contact has been handled, while the sequence is still in its first
        // wait.
        std::function<void(TankTriggerTest&)> breakage;
        const char* fault;
        std::map<std::string, bool> done;  // changed by the sequence before the fault
    };
    // The rows show the order inside the sequences. A blast needs the camera and then the
    // objective holder before it hides the uploading display, so the display stays up in the first
    // three rows. In the last row the panel is already open when c4pass is needed, so the level
    // completes although the sequence ends in a fault. Deactivating the player hides the camera
    // below it, which makes the lookup by name fail.
    const Case cases[] = {
        {"no camerashake object",
         "lvl1task",
         [](TankTriggerTest& t) { t.object("Player").set_active(false); },
         "(sequence \"blastlvl1\"): no active object named \"camerashake\"",
         {}},
        {"camerashake without shakecamera",
         "lvl3task",
         [](TankTriggerTest& t) {
             // Only the component is removed; the object can still be found, which gives a
             // different message from the row before. The step lets the removal take effect.
             t.component<shakecamera>("Player/camerashake").destroy();
             t.step();
         },
         "(sequence \"blastlvl3\"): \"Player/camerashake\" has no shakecamera component",
         {}},
        {"a missing objective holder",
         "lvl6task",
         [](TankTriggerTest& t) { t.object("Named/Objective6").set_active(false); },
         "(sequence \"blastlvl6\"): no active object named \"Objective6\"",
         {}},
        {"no UI_Custom instance",
         "lvl15task",
         [](TankTriggerTest&) { UI_Custom::_instance = nullptr; },
         "(sequence \"gamewin\"): missing UI_Custom._instance",
         {}},
        // bombdefu opens the panel before it hides c4pass: without the panel
        // c4pass stays shown.
        {"no UI_Custom instance for the bomb",
         "c4off",
         [](TankTriggerTest&) { UI_Custom::_instance = nullptr; },
         "(sequence \"bombdefu\"): missing UI_Custom._instance",
         {}},
        {"uploading unassigned by the time the computer ends",
         "lvl12task",
         [](TankTriggerTest& t) { t.trigger->uploading = nullptr; },
         "(sequence \"computertype\"): missing tankTrigger.uploading",
         {}},
        {"c4pass unassigned after the panel",
         "c4ondust2",
         [](TankTriggerTest& t) { t.trigger->c4pass = nullptr; },
         "(sequence \"bombdefu\"): missing tankTrigger.c4pass",
         {{"Canvas/LevelComplete", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(marker("M", c.tag));
        walk_onto(0);
        // The marker being gone proves that the entry itself finished, so a fault logged later
        // must come from the sequence.
        ASSERT_FALSE(marker_present());
        c.breakage(*this);
        // Taken after the damage, so only what the sequence does itself is compared.
        auto before = snapshot();
        log.clear();
        // Longer than the six seconds of the longest chain in this table, so each sequence has
        // reached its faulty step.
        step_seconds(8);
        EXPECT_TRUE(logged(std::string("Fault in tankTrigger on \"Runner\" ") + c.fault));
        // One fault line in all that time: the sequence stops at the fault and does not try the
        // step again in later frames.
        EXPECT_EQ(logged_count("Fault in"), 1u);
        expect_changes(before, c.done);
        EXPECT_EQ(world->scheduler().running_count(), 0u);
    }
}

}  // namespace
}  // namespace game::testing
