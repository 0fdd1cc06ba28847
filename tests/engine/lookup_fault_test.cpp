// Name and tag lookups (active objects only, following renames, activity and
// destruction) and the fault lines of lookups that find nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/registry.h"
#include "support/fixture.h"

namespace {

using namespace engine;

// Runs a lookup in its frame call; `reached` counts the calls that got past it.
class TestSeeker : public Behaviour {
public:
    // Set by the test for each case. A Fault thrown in here leaves on_frame() before `reached` is
    // counted up.
    std::function<void(TestSeeker&)> lookup;
    int reached = 0;
    void on_frame() override {
        // Calling an empty std::function throws, so a seeker that has been given nothing to look
        // up does nothing and isn't counted.
        if (!lookup) return;
        lookup(*this);
        ++reached;
    }
};

// This name is also what the fault lines print, as in "Fault in TestSeeker" and "has no TestSeeker
// component".
ENGINE_TYPE(TestSeeker, "TestSeeker") {}

using Lookups = engine::testing::WithTypes<engine::testing::WorldTest, TestSeeker>;

// Walks three objects through a chain of changes and asks find() after each one. Anything that
// changes a name or an activity must update what find() sees at once, while destruction shows at
// the end of the frame.
TEST_F(Lookups, FindFollowsActivityRenamesAndDestruction) {
    load_text(R"({"objects": [
        {"name": "Base", "children": [{"name": "Sniper", "active": false}]},
        {"name": "Tower"}]})");
    // The pointers are taken by path up front. A path still reaches the inactive Sniper, which
    // find() doesn't, and the later renames would change the paths.
    SceneObject* base = &object("Base");
    SceneObject* sniper = &object("Base/Sniper");
    SceneObject* tower = &object("Tower");

    // `finds` holds the names worth asking about after `act`, with nullptr where nothing may be
    // found.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<const char*, SceneObject*>> finds;
    };
    // The cases build on one another. Scout, for example, exists only because the two renames
    // before it have been made, and Base is active again by then.
    const Case cases[] = {
        {"after the load", [] {}, {{"Base", base}, {"Sniper", nullptr}, {"Tower", tower}}},
        {"activated", [&] { sniper->set_active(true); }, {{"Sniper", sniper}}},
        {"parent deactivated",
         [&] { base->set_active(false); },
         {{"Base", nullptr}, {"Sniper", nullptr}, {"Tower", tower}}},
        {"parent reactivated",
         [&] { base->set_active(true); },
         {{"Base", base}, {"Sniper", sniper}}},
        {"renamed",
         [&] { sniper->set_name("Marksman"); },
         {{"Sniper", nullptr}, {"Marksman", sniper}}},
        {"renamed while inactive",
         [&] {
             // While its parent is off, Sniper can't be found under any name. The rename must
             // still count when it comes back: the old name finds nothing and the new one finds
             // it.
             base->set_active(false);
             sniper->set_name("Scout");
             base->set_active(true);
         },
         {{"Marksman", nullptr}, {"Scout", sniper}}},
        {"destroyed: still there until the end of the frame",
         [&] { tower->destroy(); },
         {{"Tower", tower}}},
        {"destroyed: gone after it", [&] { step(); }, {{"Tower", nullptr}, {"Base", base}}},
        {"names are not paths", [] {}, {{"Base/Scout", nullptr}, {"", nullptr}}},
    };
    // The first and the last case change nothing and just ask about the state as it stands.
    for (const Case& c : cases) {
        c.act();
        for (const auto& [name, want] : c.finds)
            EXPECT_EQ(world->find(name), want) << c.what << ": " << name;
    }
}

// Among objects of the same name the one that has been active longest wins, and an object that is
// switched off loses its place.
TEST_F(Lookups, FindReturnsTheFirstMadeActive) {
    SceneObject& first = world->create_object("Soldier");
    SceneObject& second = world->create_object("Soldier");
    EXPECT_EQ(world->find("Soldier"), &first);
    first.set_active(false);
    EXPECT_EQ(world->find("Soldier"), &second);
    // `first` was created earlier but goes behind `second` on its return, so the answer doesn't
    // change.
    first.set_active(true);
    EXPECT_EQ(world->find("Soldier"), &second);
    // A rename takes `second` away from the sharers of the old name, which leaves `first` as the
    // answer.
    second.set_name("Medic");
    EXPECT_EQ(world->find("Soldier"), &first);
    // require() gives a reference and throws a Fault where find() would give nullptr.
    EXPECT_EQ(&world->require("Medic"), &second);
    EXPECT_THROW(world->require("Sniper"), Fault);
}

// Thousands of names, and one name shared by many objects that come and go:
// each lookup still finds the earliest-made of the active ones.
TEST_F(Lookups, ManyNamesAndManySharersKeepTheFirstMadeActive) {
    // The vectors keep the order of creation, so named[i] is "Crate" followed by i, and guards[i]
    // was the i-th guard to become active.
    std::vector<SceneObject*> named, guards;
    for (int i = 0; i < 3000; ++i) named.push_back(&world->create_object("Crate" + std::to_string(i)));
    for (int i = 0; i < 100; ++i) guards.push_back(&world->create_object("Guard"));
    // Every seventh name is looked up, which spreads the checks over the whole range.
    for (int i = 0; i < 3000; i += 7) EXPECT_EQ(world->find("Crate" + std::to_string(i)), named[size_t(i)]);
    // The crates end at 2999, so this name is one past the last.
    EXPECT_EQ(world->find("Crate3000"), nullptr);
    // The guard at the front is switched off each time, so the next in line must take over: after
    // i = 0 it is guards[1], after i = 59 it is guards[60].
    for (int i = 0; i < 60; ++i) {
        guards[size_t(i)]->set_active(false);
        ASSERT_EQ(world->find("Guard"), guards[size_t(i) + 1]) << i;
    }
    guards[30]->set_active(true);  // back in, behind the earlier ones still out
    EXPECT_EQ(world->find("Guard"), guards[60]);
    // guards[20] was created before guards[30] but is switched on after it, so it now stands
    // behind it.
    guards[20]->set_active(true);
    EXPECT_EQ(world->find("Guard"), guards[60]);
    // With 60 to 99 off, the two that came back are left, and they are found in the order of their
    // return: 30, then 20.
    for (int i = 60; i < 100; ++i) guards[size_t(i)]->set_active(false);
    EXPECT_EQ(world->find("Guard"), guards[30]);
    guards[30]->set_active(false);
    EXPECT_EQ(world->find("Guard"), guards[20]);
    guards[20]->set_active(false);
    EXPECT_EQ(world->find("Guard"), nullptr);
    // The name had no active object left at this point, and it must work again when one returns.
    guards[5]->set_active(true);
    EXPECT_EQ(world->find("Guard"), guards[5]);
}

// Tag lookups follow the same rules as names: active objects only, in the order in which they took
// the tag or became active, with changes seen at once.
TEST_F(Lookups, FindWithTag) {
    load_text(R"({"objects": [
        {"name": "A", "tag": "Enemy"},
        {"name": "B", "tag": "Enemy", "active": false},
        {"name": "P", "tag": "Player"}]})");
    // Starts with an empty vector for each question, so the comparisons don't depend on what an
    // earlier one put there.
    auto all = [&](const char* tag) {
        std::vector<SceneObject*> out;
        world->find_all_with_tag(tag, out);
        return out;
    };
    SceneObject *a = &object("A"), *b = &object("B"), *p = &object("P");
    EXPECT_EQ(world->find_with_tag("Enemy"), a);
    EXPECT_EQ(all("Enemy"), std::vector<SceneObject*>{a});
    EXPECT_EQ(world->find_with_tag("Player"), p);
    EXPECT_EQ(world->find_with_tag("Nobody"), nullptr);

    // b was loaded inactive and joins behind a.
    b->set_active(true);
    EXPECT_EQ(all("Enemy"), (std::vector<SceneObject*>{a, b}));
    // Changing the tag moves a from one group to the other. It goes behind p in the new group,
    // although it stands before p in the scene.
    a->set_tag("Player");
    EXPECT_EQ(world->find_with_tag("Enemy"), b);
    EXPECT_EQ(all("Player"), (std::vector<SceneObject*>{p, a}));
    EXPECT_TRUE(a->compare_tag("Player"));
    // The tag is changed while b belongs to no group, so on its return it must appear under "Boss"
    // and not under the "Enemy" it left with.
    b->set_active(false);
    b->set_tag("Boss");  // while inactive
    b->set_active(true);
    EXPECT_EQ(world->find_with_tag("Boss"), b);
    EXPECT_EQ(world->find_with_tag("Enemy"), nullptr);
    // Destruction takes effect at the end of a frame, so a step is needed before p is gone from
    // the list.
    p->destroy();
    step();
    EXPECT_EQ(all("Player"), std::vector<SceneObject*>{a});
}

// A failing lookup throws out of the behaviour's call. The engine logs it with type, object path
// and hook, goes on with the other behaviours, and calls the same one again next frame.
TEST_F(Lookups, LookupThatFindsNothingEndsTheCallWithOneFaultLine) {
    // `missing` is the end of the expected fault line; the part before it is the same for all the
    // cases and is put in front in the loop.
    struct Case {
        const char* what;
        std::function<void(TestSeeker&)> lookup;
        const char* missing;
    };
    // The limits are tested right at the edge: with two children the valid indices are 0 and 1, so
    // 2 is the first bad one, and 32 is the first layer past 31.
    const Case cases[] = {
        {"child past the end", [](TestSeeker& s) { s.transform().child(2); },
         "no child 2 of \"Base/Seeker\" (it has 2)"},
        {"negative child", [](TestSeeker& s) { s.transform().child(-1); },
         "no child -1 of \"Base/Seeker\" (it has 2)"},
        {"no such name", [](TestSeeker& s) { s.world().require("Nobody"); },
         "no active object named \"Nobody\""},
        {"inactive name", [](TestSeeker& s) { s.world().require("Hidden"); },
         "no active object named \"Hidden\""},
        {"missing component",
         [](TestSeeker& s) { s.transform().child(0).object().require_component<TestSeeker>(); },
         "\"Base/Seeker/Left\" has no TestSeeker component"},
        {"layer out of range", [](TestSeeker& s) { s.object().set_layer(32); },
         "layer 32 is outside 0..31"},
    };
    load_text(R"({"objects": [
        {"name": "Hidden", "active": false},
        {"name": "Base", "children": [
            {"name": "Seeker", "components": [{"type": "TestSeeker"}],
             "children": [{"name": "Left"}, {"name": "Right"}]},
            {"name": "Bystander", "components": [{"type": "TestSeeker"}]}]}]})");
    TestSeeker& seeker = component<TestSeeker>("Base/Seeker");
    TestSeeker& bystander = component<TestSeeker>("Base/Bystander");
    // A lookup that does nothing, rather than none at all: with an empty one on_frame() returns
    // early and `reached` would stay 0.
    bystander.lookup = [](TestSeeker&) {};
    for (const Case& c : cases) {
        // The log and both counters start afresh, or the counts would add up over the cases.
        log.clear();
        seeker.reached = bystander.reached = 0;
        seeker.lookup = c.lookup;
        // Two frames show that a fault doesn't switch the behaviour off: it is called, and fails,
        // once in each.
        step(2);
        EXPECT_EQ(logged_count("Fault in"), 2u) << c.what;  // once a frame
        EXPECT_TRUE(
            log.contains(LogLevel::fault, std::string("Fault in TestSeeker on \"Base/Seeker\" "
                                                      "(frame): ") +
                                              c.missing))
            << c.what;
        // The throw must have left on_frame() before the counter. A lookup that merely returned
        // would make this 2.
        EXPECT_EQ(seeker.reached, 0) << c.what;
        // Bystander stands after Seeker in the scene, so its calls come after the fault and must
        // still be made.
        EXPECT_EQ(bystander.reached, 2) << c.what;
    }
}

}  // namespace
