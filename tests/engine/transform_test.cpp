// The transform hierarchy: children by number, re-parenting (appends; keeps
// the world or the local pose; follows activity) and world poses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data/registry.h"
#include "engine/scene/internal/world_internal.h"
#include "support/fixture.h"
#include "support/probes.h"

namespace {

using namespace engine;
using engine::testing::journal;
using engine::testing::Lines;

// Writes one line per lifecycle callback to the shared journal, so a test can check both which
// callbacks ran and their order across objects.
class TestMover : public Behaviour {
public:
    void on_created() override { journal().push_back(object().name() + ":created"); }
    void on_enabled() override { journal().push_back(object().name() + ":enabled"); }
    void on_disabled() override { journal().push_back(object().name() + ":disabled"); }
};

ENGINE_TYPE(TestMover, "TestMover") {}

::testing::AssertionResult near(Vec3 a, Vec3 b) {
    if (approx(a, b, 1e-4f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult same_rotation(Quat a, Quat b) {
    // The tolerance is a hundredth of a degree, wide enough for the rounding of composed float
    // rotations.
    if (angle(a, b) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle(a, b) << " degrees";
}

class Transforms : public engine::testing::WithTypes<engine::testing::WorldTest, TestMover> {
protected:
    // The journal outlives a single test, so lines left by an earlier one are dropped before the
    // first load.
    Transforms() { journal().clear(); }
    // Hands over the lines and leaves the journal empty, so each expectation sees just what
    // happened since the previous take.
    Lines take() { return std::exchange(journal(), {}); }
    // Walks the children by index, so the result is in sibling order. The path must name an
    // existing object.
    Lines child_names(std::string_view path) {
        Lines out;
        Transform& t = object(path).transform();
        for (int i = 0; i < t.child_count(); ++i) out.push_back(t.child(i).object().name());
        return out;
    }
};

// Once moves are wanted, every change of a pose or a parent logs the transform,
// once until the log is taken; a transform gone since finds nothing.
TEST_F(Transforms, TheLogOfMovesHoldsEachChangedTransformOnce) {
    SceneObject& a = world->create_object("A");
    SceneObject& b = world->create_object("B");
    SceneObject& gone = world->create_object("Gone");
    // Never moved after this, so the count of three below also shows that an untouched transform
    // stays out of the log.
    SceneObject& still = world->create_object("Still");
    std::vector<ObjectId> log;
    a.transform().set_local_position({1, 0, 0});  // before anyone wants moves: not kept
    world->want_moves();
    world->take_moved(log);
    EXPECT_TRUE(log.empty());
    a.transform().set_local_position({2, 0, 0});
    // A second change to A before the log is taken; it must not add a second entry.
    a.transform().set_local_scale({2, 2, 2});
    b.transform().set_parent(&a.transform());
    b.transform().set_local_rotation(Quat::euler({0, 90, 0}));
    gone.transform().translate({0, 1, 0});
    // The step carries out the requested destruction, so the log is taken when the object no
    // longer exists.
    WorldInternal::request_destroy(*world, gone);
    step();
    world->take_moved(log);
    // Five changes give three entries, in the order of each transform's first change: A, B, Gone.
    // The id of the destroyed transform is still listed, so a reader of the log must expect the
    // lookup to give null.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], a.transform().id());
    EXPECT_EQ(log[1], b.transform().id());
    EXPECT_EQ(Object::find(log[2]), nullptr);
    b.transform().set_parent(nullptr, false);  // logged again after the take
    world->take_moved(log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], b.transform().id());
    // The vector still holds B's id from the previous take; it comes back empty, so a take
    // replaces the contents instead of adding to them.
    world->take_moved(log);
    EXPECT_TRUE(log.empty());
    (void)still;
}

TEST_F(Transforms, ReparentingAppends) {
    load_text(R"({"objects": [
        {"name": "Squad", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
        {"name": "D"}]})");
    Transform& squad = object("Squad").transform();
    EXPECT_EQ(child_names("Squad"), (Lines{"A", "B", "C"}));

    // D leaves the list of roots as it joins Squad, which is why one root remains. Its sibling
    // index is zero-based: 3 for the fourth child.
    object("D").transform().set_parent(&squad);
    EXPECT_EQ(child_names("Squad"), (Lines{"A", "B", "C", "D"}));
    EXPECT_EQ(object("Squad/D").transform().sibling_index(), 3);
    EXPECT_EQ(world->roots().size(), 1u);

    object("Squad/A").transform().set_parent(&squad);  // the same parent: to the end
    EXPECT_EQ(child_names("Squad"), (Lines{"B", "C", "D", "A"}));

    // A null parent makes B a root, appended after Squad, and its path shrinks to its own name.
    object("Squad/B").transform().set_parent(nullptr);
    EXPECT_EQ(child_names("Squad"), (Lines{"C", "D", "A"}));
    ASSERT_EQ(world->roots().size(), 2u);
    EXPECT_EQ(world->roots().back(), &object("B"));
    EXPECT_EQ(object("B").path(), "B");

    // Squad's children are C, D, A before this; with C gone D moves to index 0, so C is reached as
    // child 0 of child 0.
    object("Squad/C").transform().set_parent(&object("Squad/D").transform());
    EXPECT_EQ(object("Squad/D/C").path(), "Squad/D/C");
    EXPECT_EQ(&squad.child(0).child(0), &object("Squad/D/C").transform());

    // Not under its own descendant.
    EXPECT_THROW(squad.set_parent(&object("Squad/D/C").transform()), Fault);
    // The refused move must leave the hierarchy as it was: Squad is still a root with the same
    // children.
    EXPECT_EQ(squad.parent(), nullptr);
    EXPECT_EQ(child_names("Squad"), (Lines{"D", "A"}));
}

TEST_F(Transforms, ReparentingKeepsTheWorldOrTheLocalPose) {
    load_text(R"({"objects": [
        {"name": "Truck", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"name": "Crate", "position": [1, 2, 3], "rotation": [0, 30, 0]}]})");
    Transform& truck = object("Truck").transform();
    Transform& crate = object("Crate").transform();

    // The expected pose while Crate is under Truck. The world values are also what its local pose
    // must become once it is a root again.
    struct Case {
        bool keep_world;
        Vec3 world_position;
        Vec3 local_position;
        float world_yaw;
        Vec3 world_scale;
    };
    // A yaw of 90 turns +z to +x and +x to -z: local (1, 2, 3) at scale 2 lies
    // at (10, 0, 0) + (6, 4, -2).
    const Case cases[] = {
        {true, {1, 2, 3}, {-1.5f, 1.0f, -4.5f}, 30, {1, 1, 1}},
        {false, {16, 4, -2}, {1, 2, 3}, 120, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep_world ? "keep world" : "keep local");
        crate.set_parent(&truck, c.keep_world);
        EXPECT_TRUE(near(crate.position(), c.world_position));
        EXPECT_TRUE(near(crate.local_position(), c.local_position));
        EXPECT_TRUE(same_rotation(crate.rotation(), Quat::euler(0, c.world_yaw, 0)));
        EXPECT_TRUE(near(crate.lossy_scale(), c.world_scale));
        // Ties the two positions together through the parent: taking the world position into the
        // truck's space must give the local position in both modes.
        EXPECT_TRUE(near(truck.inverse_transform_point(crate.position()), crate.local_position()));

        // Back to a root, keeping the world pose.
        crate.set_parent(nullptr, true);
        // A root has no parent to combine with, so its local pose equals the world pose it kept.
        EXPECT_TRUE(near(crate.local_position(), c.world_position));
        EXPECT_TRUE(same_rotation(crate.local_rotation(), Quat::euler(0, c.world_yaw, 0)));
        EXPECT_TRUE(near(crate.local_scale(), c.world_scale));
        // Puts back the loaded pose for the next case; the keep-local case would otherwise leave
        // the crate at (16, 4, -2) with yaw 120 and scale 2.
        crate.set_local_position({1, 2, 3});
        crate.set_local_euler_angles({0, 30, 0});
        crate.set_local_scale({1, 1, 1});
    }
}

TEST_F(Transforms, ReparentingFollowsActivity) {
    load_text(R"({"objects": [
        {"name": "Off", "active": false},
        {"name": "On"},
        {"name": "Mover", "components": [{"type": "TestMover"}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "TestMover"}]}]})");
    // Sleeper is loaded inactive and logs nothing, not even its creation; that waits until it
    // first becomes active.
    EXPECT_EQ(take(), (Lines{"Mover:created", "Mover:enabled"}));
    // Mover's own active flag is untouched; the inactive parent alone disables it and hides it
    // from lookup by name. Under an active parent it is enabled again, without a second creation.
    object("Mover").transform().set_parent(&object("Off").transform());
    EXPECT_EQ(take(), Lines{"Mover:disabled"});
    EXPECT_EQ(world->find("Mover"), nullptr);
    object("Off/Mover").transform().set_parent(&object("On").transform());
    EXPECT_EQ(take(), Lines{"Mover:enabled"});
    EXPECT_EQ(world->find("Mover"), &object("On/Mover"));

    // An inactive object stays inactive under an active parent.
    object("Sleeper").transform().set_parent(&object("On").transform());
    EXPECT_EQ(take(), Lines{});
    // With its parent active, setting its own flag is enough: the delayed creation runs first,
    // then the enabling.
    object("On/Sleeper").set_active(true);
    EXPECT_EQ(take(), (Lines{"Sleeper:created", "Sleeper:enabled"}));
}

TEST_F(Transforms, FindByPathIncludesInactiveObjects) {
    load_text(R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Panel", "active": false, "children": [{"name": "Button"}]}]}]})");
    Transform& canvas = object("Canvas").transform();
    // The path is relative to the canvas and passes through the inactive panel. An empty path
    // gives the transform itself, and a bare "Button" finds nothing, since each part names a
    // direct child and deeper levels are not searched.
    EXPECT_EQ(canvas.find("Panel/Button"), &object("Canvas/Panel/Button").transform());
    EXPECT_EQ(canvas.find(""), &canvas);
    EXPECT_EQ(canvas.find("Panel/Nope"), nullptr);
    EXPECT_EQ(canvas.find("Button"), nullptr);
    EXPECT_EQ(world->find("Button"), nullptr);  // name lookups are for active objects
    EXPECT_EQ(object("Canvas/Panel/Button").transform().root().object().name(), "Canvas");
    EXPECT_TRUE(object("Canvas/Panel/Button").transform().is_child_of(canvas));

    // The transform is a component like the others.
    SceneObject& button = object("Canvas/Panel/Button");
    // The typed lookup, the required one and the lookup by runtime type must all give the very
    // transform the object holds, hence the comparison of addresses.
    EXPECT_EQ(button.get_component<Transform>(), &button.transform());
    EXPECT_EQ(&button.require_component<Transform>(), &button.transform());
    EXPECT_EQ(button.get_component(TypeInfo::of<Transform>()), &button.transform());
}

}  // namespace
