// Copying objects and prefabs (hierarchy, components, field values, references
// re-pointed inside the copy), deferred destruction, weak references and the
// fault a none reference raises.
#include <gtest/gtest.h>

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

enum class TestMode { idle, patrol, charge };

}  // namespace

// Ties the names used in scene text to the enumerators' values, so "Patrol" loads as 1. The
// numbers must follow the order of the enum.
ENGINE_ENUM_NAMES(TestMode, {"Idle", 0}, {"Patrol", 1}, {"Charge", 2})

namespace {

// A part with a field of each kind copying has to handle. Writes its lifecycle
// calls ("<object>:<hook>"); runs optional frame and late-frame actions.
class TestPart : public Behaviour {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    TestMode mode = TestMode::idle;
    Vec3 offset{};
    // The four reference members cover an object, a component, a transform and a list, because
    // copying has to re-point each of these kinds.
    Ref<SceneObject> target;
    Ref<TestPart> buddy;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> list;

    // Not registered as fields below, so scene text cannot set them; tests assign them in code.
    std::function<void(TestPart&)> frame_do, late_do;

    void on_created() override { note("created"); }
    void on_enabled() override { note("enabled"); }
    void on_disabled() override { note("disabled"); }
    void on_destroyed() override { note("destroyed"); }
    void on_frame() override {
        if (frame_do) frame_do(*this);
    }
    void on_late_frame() override {
        if (late_do) late_do(*this);
    }

private:
    // Writes to the journal shared by all parts, so the order of the lines is the order of the
    // calls across objects.
    void note(const char* hook) { journal().push_back(object().name() + ":" + hook); }
};

// These names are the keys used in scene text, and they also appear in fault messages, as in
// "TestPart.target".
ENGINE_TYPE(TestPart, "TestPart") {
    t.field("count", &TestPart::count);
    t.field("speed", &TestPart::speed);
    t.field("label", &TestPart::label);
    t.field("mode", &TestPart::mode);
    t.field("offset", &TestPart::offset);
    t.field("target", &TestPart::target);
    t.field("buddy", &TestPart::buddy);
    t.field("anchor", &TestPart::anchor);
    t.field("list", &TestPart::list);
}

class CopyDestroy : public engine::testing::WithTypes<engine::testing::WorldTest, TestPart> {
protected:
    // The journal is not part of the fixture, so lines from an earlier test are cleared first. The
    // assets directory has to be set before load_scene is called.
    CopyDestroy() {
        journal().clear();
        world->assets_dir = std::string(FIRETEAM_TEST_DATA) + "/core";
    }
    // Hands over the lines and leaves the journal empty, so each check sees only what happened
    // since the last take.
    Lines take() { return std::exchange(journal(), {}); }
    TestPart& part(std::string_view path) { return component<TestPart>(path); }
    // Looks below a given object. A copy has the same name as its original, so a path from the
    // scene root could not tell the two apart.
    static SceneObject& child(SceneObject& o, std::string_view path) {
        Transform* t = o.transform().find(path);
        // Throws so that a wrong path ends the test with its name instead of dereferencing null.
        if (!t) throw std::runtime_error("no child " + std::string(path));
        return t->object();
    }
};

// Squad's references are mixed on purpose: Radio and Medic lie inside the hierarchy that gets
// copied, Outside does not, and the list holds one of each plus a null. Medic is both inactive and
// has its part disabled, which the lifecycle checks rely on.
constexpr const char* squad_scene = R"({"objects": [
    {"name": "Outside", "components": [{"type": "TestPart"}]},
    {"name": "Squad", "tag": "Enemy", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [{"type": "TestPart", "fields": {
         "count": 3, "speed": 1.5, "label": "alpha", "mode": "Patrol", "offset": [0, 1, 0],
         "target": "Squad/Leader/Radio", "buddy": "Squad/Medic", "anchor": "Outside",
         "list": ["Squad/Leader", "Outside", null]}}],
     "children": [
         {"name": "Leader", "components": [{"type": "TestPart", "fields": {"target": "Squad"}}],
          "children": [{"name": "Radio"}]},
         {"name": "Medic", "active": false,
          "components": [
              {"type": "TestPart", "enabled": false, "fields": {"buddy": "Squad"}}]}]}]})";

TEST_F(CopyDestroy, CopyKeepsHierarchyFieldsAndRepointsInnerReferences) {
    load_text(squad_scene);
    SceneObject& original = object("Squad");
    // Throws away the lines written by the load, so that the next take shows the copy's calls
    // alone.
    take();
    SceneObject& copy = world->instantiate(original);

    // The active copy's created calls ran inside instantiate; the inactive
    // child's did not.
    EXPECT_EQ(take(),
              (Lines{"Squad:created", "Squad:enabled", "Leader:created", "Leader:enabled"}));
    ASSERT_NE(&copy, &original);
    EXPECT_TRUE(copy.active_in_hierarchy());
    // With no parent given, the copy becomes a root object.
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_EQ(copy.layer(), 5);
    EXPECT_EQ(copy.transform().local_position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy.transform().local_rotation(), original.transform().local_rotation());
    EXPECT_EQ(copy.transform().local_scale(), (Vec3{2, 2, 2}));

    ASSERT_EQ(copy.transform().child_count(), 2);
    SceneObject& leader = copy.transform().child(0).object();
    SceneObject& medic = copy.transform().child(1).object();
    EXPECT_EQ(leader.name(), "Leader");
    EXPECT_EQ(medic.name(), "Medic");
    EXPECT_EQ(leader.transform().child(0).object().name(), "Radio");
    EXPECT_FALSE(medic.active_self());
    ASSERT_NE(medic.get_component<TestPart>(), nullptr);
    EXPECT_FALSE(medic.get_component<TestPart>()->enabled());
    // The values are copied onto the inactive child, but its created call has to wait until it is
    // activated.
    EXPECT_FALSE(medic.get_component<TestPart>()->created());

    TestPart& p = *copy.get_component<TestPart>();
    // Looking up "Squad" by path must still find the original, otherwise the checks below would
    // compare the wrong object.
    ASSERT_NE(&p, &part("Squad"));
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "alpha");
    EXPECT_EQ(p.mode, TestMode::patrol);
    EXPECT_EQ(p.offset, (Vec3{0, 1, 0}));
    // Inside the copied hierarchy: the copies. Outside: the same targets.
    EXPECT_EQ(p.target.get(), &child(copy, "Leader/Radio"));
    EXPECT_EQ(p.buddy.get(), medic.get_component<TestPart>());
    EXPECT_EQ(p.anchor.get(), &object("Outside").transform());
    // The null entry is kept as an empty reference, so the list still has 3 entries and the
    // positions line up.
    ASSERT_EQ(p.list.size(), 3u);
    EXPECT_EQ(p.list[0].get(), &leader);
    EXPECT_EQ(p.list[1].get(), &object("Outside"));
    EXPECT_FALSE(p.list[2]);
    EXPECT_EQ(leader.get_component<TestPart>()->target.get(), &copy);
    // References that point upwards are re-pointed too: Medic refers to the part on the copied
    // root.
    EXPECT_EQ(medic.get_component<TestPart>()->buddy.get(), &p);

    // The original is untouched.
    EXPECT_EQ(part("Squad").target.get(), &object("Squad/Leader/Radio"));
    EXPECT_EQ(part("Squad/Medic").buddy.get(), &part("Squad"));

    // The copy's inactive part is created when it is first activated.
    medic.set_active(true);
    // There is no "enabled" line because the part itself is disabled, even though its object is
    // now active.
    EXPECT_EQ(take(), (Lines{"Medic:created"}));
}

TEST_F(CopyDestroy, CopyWithPoseAndParent) {
    load_text(squad_scene);
    Transform& outside = object("Outside").transform();
    // Moves the parent off the origin so that world and local poses differ. If the given position
    // were taken as local, the copy would land at (10, 0, 5) instead of (10, 0, 0).
    outside.set_local_position({0, 0, 5});
    SceneObject& copy =
        world->instantiate(object("Squad/Leader"), Vec3{10, 0, 0}, Quat::euler(0, 45, 0), &outside);
    EXPECT_EQ(copy.transform().parent(), &outside);
    // A new child goes after the existing ones.
    EXPECT_EQ(copy.transform().sibling_index(), outside.child_count() - 1);
    EXPECT_TRUE(approx(copy.transform().position(), Vec3{10, 0, 0}, 1e-5f));
    EXPECT_TRUE(approx(copy.transform().rotation(), Quat::euler(0, 45, 0)));
    // Its reference to the root of the original scene lies outside the copy.
    EXPECT_EQ(copy.get_component<TestPart>()->target.get(), &object("Squad"));
}

TEST_F(CopyDestroy, PrefabInstancesWithOverrides) {
    load_scene("TestCrates");
    SceneObject& a = object("CrateA");
    SceneObject& b = object("CrateB");

    // Each instance's inner references point into that instance.
    EXPECT_EQ(part("CrateA").count, 1);
    EXPECT_EQ(part("CrateA").label, "crate");
    EXPECT_EQ(part("CrateA").target.get(), &object("CrateA/Lid"));
    // The part refers to itself, and in an instance that must mean the instance's own part and not
    // the template's.
    EXPECT_EQ(part("CrateA").buddy.get(), &part("CrateA"));
    EXPECT_EQ(part("CrateA/Lid").target.get(), &a);
    EXPECT_EQ(a.transform().local_position(), (Vec3{1, 0, 0}));
    EXPECT_NE(a.transform().find("Body"), nullptr);

    // Overrides change the components already there, leaving other fields.
    std::vector<TestPart*> parts;
    b.get_components(parts);
    // An override that added a second TestPart instead of changing the first would give 2 here.
    EXPECT_EQ(parts.size(), 1u);
    EXPECT_EQ(part("CrateB").label, "big");
    // The override sets the label, and the count must keep its value from the prefab.
    EXPECT_EQ(part("CrateB").count, 1);
    EXPECT_EQ(part("CrateB").target.get(), &object("CrateB/Lid"));
    EXPECT_FALSE(object("CrateB/Lid").active_self());
    EXPECT_EQ(part("CrateB/Lid").count, 7);
    EXPECT_EQ(part("CrateB/Lid").target.get(), &b);
    EXPECT_FALSE(part("CrateB/Lid").created());

    // A field may point at the template; the template is never live.
    SceneObject* tmpl = part("Spawner").target.get();
    // Stops here on null, since the lines below dereference the pointer.
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl, &engine::scenes(*world).prefab("TestCrate"));
    EXPECT_FALSE(tmpl->active_in_hierarchy());
    // The template is named "Crate" and is held outside what the world can find. After the
    // instantiate below, the same search finds the spawned copy.
    EXPECT_EQ(world->find("Crate"), nullptr);
    EXPECT_FALSE(tmpl->get_component<TestPart>()->created());

    take();
    SceneObject& spawned = world->instantiate(*tmpl);
    // Copying an inactive template still gives a live object, so parent and child get their calls
    // during instantiate.
    EXPECT_EQ(take(), (Lines{"Crate:created", "Crate:enabled", "Lid:created", "Lid:enabled"}));
    EXPECT_EQ(world->find("Crate"), &spawned);
    EXPECT_EQ(spawned.get_component<TestPart>()->target.get(), &child(spawned, "Lid"));
    EXPECT_EQ(spawned.get_component<TestPart>()->buddy.get(), spawned.get_component<TestPart>());
    step(3);
    // Running frames must not wake the template either.
    EXPECT_FALSE(tmpl->get_component<TestPart>()->created());
}

TEST_F(CopyDestroy, DestroyWaitsForTheEndOfTheFrame) {
    load_text(R"({"objects": [
        {"name": "Killer", "components": [{"type": "TestPart"}]},
        {"name": "Victim", "components": [{"type": "TestPart"}], "children": [
            {"name": "Arm", "components": [{"type": "TestPart"}]},
            {"name": "Spare", "active": false, "components": [{"type": "TestPart"}]}]},
        {"name": "Watcher",
         "components": [{"type": "TestPart", "fields": {"target": "Victim"}}]}]})");
    // These references do not keep their targets alive, so they can be used to watch when the
    // objects disappear.
    Ref<SceneObject> victim = &object("Victim");
    Ref<SceneObject> arm = &object("Victim/Arm");
    Ref<TestPart> arm_part = &part("Victim/Arm");
    size_t objects = world->object_count();
    // Runs one ordinary frame first, so that the journal taken after the destroy holds nothing
    // from start-up.
    step();
    take();

    part("Killer").frame_do = [&](TestPart& self) {
        victim->destroy();
        // Written straight after destroy: the reference still resolves and the object only reports
        // that it is pending.
        journal().push_back(victim && victim->destroy_pending() ? "pending" : "gone");
        // Clears itself so that the action runs in one frame only.
        self.frame_do = nullptr;
    };
    part("Watcher").late_do = [&](TestPart& self) {
        journal().push_back(self.target && world->find("Arm") ? "late: still there" : "late: gone");
        self.late_do = nullptr;
    };
    // Checks that all three references are already empty by the time rendering starts: a single
    // survivor would write "render: there".
    auto render = world->render_hooks.subscribe(
        [&] { journal().push_back(victim || arm || arm_part ? "render: there" : "render: gone"); });
    step();
    // The hook captures locals of this test by reference, so it must be removed before they go out
    // of scope.
    world->render_hooks.unsubscribe(render);
    // The destroyed calls come at step 8; a child never activated gets none.
    EXPECT_EQ(take(), (Lines{"pending", "late: still there", "Victim:disabled", "Arm:disabled",
                             "Victim:destroyed", "Arm:destroyed", "render: gone"}));
    EXPECT_FALSE(part("Watcher").target);
    // A reference whose target was destroyed is false but still counts as assigned. That
    // difference lets a fault say whether the target was destroyed or never set.
    EXPECT_TRUE(part("Watcher").target.assigned());
    EXPECT_EQ(world->find("Victim"), nullptr);
    EXPECT_EQ(world->find_path("Victim/Spare"), nullptr);
    // Victim, Arm and Spare are gone. The inactive child is removed with its parent even though it
    // wrote no lines.
    EXPECT_EQ(world->object_count(), objects - 3);

    // A component alone: the same, and its object stays.
    Ref<TestPart> killer = &part("Killer");
    killer->destroy();
    // A destroyed component also stays usable until the frame has run.
    EXPECT_TRUE(killer);
    step();
    EXPECT_EQ(take(), (Lines{"Killer:disabled", "Killer:destroyed"}));
    EXPECT_FALSE(killer);
    EXPECT_EQ(object("Killer").get_component<TestPart>(), nullptr);
}

TEST_F(CopyDestroy, DereferencingANoneReferenceIsAFault) {
    load_text(R"({"objects": [
        {"name": "Gone"},
        {"name": "Squad", "children": [
            {"name": "Unset", "components": [{"type": "TestPart"}]},
            {"name": "Stale", "components": [{"type": "TestPart", "fields": {"target": "Gone"}}]},
            {"name": "Fine", "components": [{"type": "TestPart"}]}]}]})");
    // The step carries out the destruction, which leaves Stale's target assigned but gone, while
    // Unset's was never given.
    object("Gone").destroy();
    step();

    int fine_frames = 0, late_calls = 0;
    // The name is read through the reference before anything is stored, so a fault leaves the
    // label as it was.
    auto use_target = [](TestPart& p) { p.label = p.target->name(); };
    auto count_late = [&](TestPart&) { ++late_calls; };
    part("Squad/Unset").frame_do = use_target;
    part("Squad/Stale").frame_do = use_target;
    part("Squad/Unset").late_do = count_late;
    part("Squad/Stale").late_do = count_late;
    part("Squad/Fine").frame_do = [&](TestPart&) { ++fine_frames; };
    step();

    // One fault each from Unset and Stale. The two messages differ in their reason and name the
    // object by its full path.
    EXPECT_EQ(logged_count("Fault in"), 2u);
    EXPECT_TRUE(log.contains(
        LogLevel::fault, "Fault in TestPart on \"Squad/Unset\" (frame): the reference TestPart.target is unassigned"));
    EXPECT_TRUE(log.contains(
        LogLevel::fault,
        "Fault in TestPart on \"Squad/Stale\" (frame): the target of the reference "
        "TestPart.target was destroyed"));
    // The fault ended those calls only: the frame went on.
    EXPECT_EQ(fine_frames, 1);
    // Both parts that faulted in their frame call still got their late call in the same frame.
    EXPECT_EQ(late_calls, 2);
    EXPECT_EQ(part("Squad/Unset").label, "");
    step();
    // A fault does not disable the component and repeats are not merged: the actions are still
    // set, so the second frame adds two more, 2 + 2 = 4.
    EXPECT_EQ(logged_count("Fault in"), 4u);
}

}  // namespace
