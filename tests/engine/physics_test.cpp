// Physics: trigger enters (once per overlap, both objects told, again only
// after separating), ray casts (nearest hit, masks, triggers, shapes, rotated
// and scaled colliders, the broad phase against brute force), overlap tests,
// the character controller (sliding, grounding, steps, ceilings) and bad sizes.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/internal/world_internal.h"
#include "engine/physics/geometry.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using Names = std::vector<std::string>;

// Records "<other object>" for every trigger enter it gets; runs an optional action.
class TestPhysRecorder : public Behaviour {
public:
    // Names in the order of the enters. The same name twice means a second, separate overlap.
    Names entered;
    std::function<void(TestPhysRecorder&, Collider&)> action;
    // The name is stored before the action runs, so an action that destroys the other object or
    // throws still leaves its entry.
    void on_trigger_enter(Collider& other) override {
        entered.push_back(other.object().name());
        if (action) action(*this, other);
    }
};
// The scene in EntersFromSceneData names this type; the other tests add it by code.
ENGINE_TYPE(TestPhysRecorder, "TestPhysRecorder") {}

// A second behaviour on the same object: both must be told.
class TestPhysCounter : public Behaviour {
public:
    int count = 0;
    void on_trigger_enter(Collider&) override { ++count; }
};
ENGINE_TYPE(TestPhysCounter, "TestPhysCounter") {}

// Helpers build colliders and bring them up to date in one go, so a test can query at once without
// running a frame.
class PhysicsTest
    : public engine::testing::WithTypes<engine::testing::WorldTest, TestPhysRecorder, TestPhysCounter> {
public:  // the shape tables build colliders through these
    Physics& physics() { return world->service<Physics>(); }

    // Puts the object at a root position; colliders and controllers are added by the callers.
    SceneObject& make(const std::string& name, Vec3 position) {
        SceneObject& o = world->create_object(name);
        o.transform().set_position(position);
        return o;
    }
    // Size is the full edge length, so {1, 1, 1} reaches 0.5 from the centre on each side.
    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1},
                     bool trigger = false) {
        SceneObject& o = make(name, position);
        auto& c = o.add_component<BoxCollider>();
        c.size = size;
        c.is_trigger = trigger;
        // The fields were set after the component was added, when the defaults were already in
        // use. Without this update a query made before the next fixed step would see the old
        // shape.
        physics().update(c);
        return c;
    }
    // Solid unless told otherwise, like the box and the capsule, because trigger-ness decides both
    // enters and ray hits.
    SphereCollider& sphere(const std::string& name, Vec3 position, float radius = 0.5f,
                           bool trigger = false) {
        SceneObject& o = make(name, position);
        auto& c = o.add_component<SphereCollider>();
        c.radius = radius;
        c.is_trigger = trigger;
        physics().update(c);
        return c;
    }
    // Height is the whole length with both caps: a capsule of height 3 at y = 0 ends at y = 1.5.
    // Direction 0 lies along x and 1 stands up along y.
    CapsuleCollider& capsule(const std::string& name, Vec3 position, float radius, float height,
                             int direction = 1, bool trigger = false) {
        SceneObject& o = make(name, position);
        auto& c = o.add_component<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = direction;
        c.is_trigger = trigger;
        physics().update(c);
        return c;
    }
    // Adds the recorder to the collider's own object, since enters go to the behaviours beside the
    // collider.
    TestPhysRecorder& recorder(Component& c) {
        return c.object().add_component<TestPhysRecorder>();
    }
    // Enough frames for at least one fixed step.
    void fixed_step() { step(2); }
};

// --- trigger enters ----------------------------------------------------------

struct PairCase {
    // `enters` says whether the pair should be told at all, which takes a trigger on at least one
    // side.
    const char* label;
    bool a_trigger, b_trigger;
    bool enters;
};

// Takes each pair through the same course: together, kept together, apart, together again.
TEST_F(PhysicsTest, TriggerEntersOncePerOverlapForEveryKindOfPair) {
    const PairCase cases[] = {
        {"trigger meets solid", true, false, true},
        {"solid meets trigger", false, true, true},
        {"trigger meets trigger", true, true, true},
        {"solid meets solid", false, false, false},
    };
    for (const PairCase& pc : cases) {
        SCOPED_TRACE(pc.label);
        // The box ends at x = 0.5 and the sphere starts at 0.9 - 0.5 = 0.4, so they overlap by
        // 0.1.
        auto& a = box("A", {0, 0, 0}, {1, 1, 1}, pc.a_trigger);
        auto& b = sphere("B", {0.9f, 0, 0}, 0.5f, pc.b_trigger);
        auto& ra = recorder(a);
        auto& rb = recorder(b);
        fixed_step();
        // Ten frames hold about eight more fixed steps, each of which sees the same overlap and
        // must not report it again.
        step(10);  // still overlapping: nothing more
        Names expect_a = pc.enters ? Names{"B"} : Names{};
        Names expect_b = pc.enters ? Names{"A"} : Names{};
        EXPECT_EQ(ra.entered, expect_a);
        EXPECT_EQ(rb.entered, expect_b);

        // Apart, then together again: a second enter.
        b.transform().set_position({5, 0, 0});
        // A fixed step has to run while they are apart. If both moves came between two steps, the
        // separation would go unseen and no second enter would follow.
        fixed_step();
        b.transform().set_position({0.2f, 0.3f, 0});
        fixed_step();
        step(5);
        if (pc.enters) {
            EXPECT_EQ(ra.entered, (Names{"B", "B"}));
            EXPECT_EQ(rb.entered, (Names{"A", "A"}));
        } else {
            // Two solids must stay silent through the second meeting as well.
            EXPECT_TRUE(ra.entered.empty());
        }
        a.object().destroy();
        b.object().destroy();
        // Destroyed objects go at the end of the frame. Without the step, the colliders of this
        // case would meet those of the next.
        step();
    }
    // The pairs must go together with their colliders, also where the objects were destroyed while
    // still overlapping.
    EXPECT_EQ(physics().collider_count(), 0u);
    EXPECT_EQ(physics().trigger_pair_count(), 0u);
}

// Zone has two behaviours of different types and Body has an enabled and a disabled one, so the
// call has to reach each enabled behaviour and not just the first found.
TEST_F(PhysicsTest, EveryEnabledBehaviourOfBothObjectsIsTold) {
    auto& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& body = capsule("Body", {0, 0, 0}, 0.3f, 1.8f);
    auto& zone_recorder = recorder(zone);
    auto& zone_counter = zone.object().add_component<TestPhysCounter>();
    auto& body_counter = body.object().add_component<TestPhysCounter>();
    auto& body_off = body.object().add_component<TestPhysRecorder>();
    // Disabled before the first fixed step, so it must miss the enter that the counter on the same
    // object gets.
    body_off.set_enabled(false);
    fixed_step();
    EXPECT_EQ(zone_recorder.entered, Names{"Body"});
    EXPECT_EQ(zone_counter.count, 1);
    EXPECT_EQ(body_counter.count, 1);
    EXPECT_TRUE(body_off.entered.empty());
}

// Shapes that overlap, or only have overlapping bounds.
struct ShapeCase {
    const char* label;
    // A builder and not a finished collider, because each case makes its own and destroys it at
    // the end.
    std::function<Collider&(PhysicsTest&)> other;
    bool overlaps;
};

// Checks each pair in two ways, through the enter and through a direct question to overlapping(),
// and the two must agree.
TEST_F(PhysicsTest, OverlapFollowsTheShapesNotTheirBounds) {
    // The trigger is a unit box turned 45 degrees about y: a diamond reaching
    // 0.707 along x and z.
    auto make_diamond = [&]() -> BoxCollider& {
        auto& d = box("Diamond", {0, 0, 0}, {1, 1, 1}, true);
        // box() has already registered the unturned shape; the fixed step in the loop brings the
        // turn in before anything is checked.
        d.transform().set_euler_angles({0, 45, 0});
        return d;
    };
    const ShapeCase cases[] = {
        {"sphere in the bounds' corner",
         [](PhysicsTest& t) -> Collider& {
             // The bounds reach 0.707 in x and z, but the diamond ends where |x| + |z| = 0.707.
             // Here the sum is 1.3, about 0.42 from the nearest face and so beyond the radius of
             // 0.2.
             return t.sphere("S", {0.65f, 0, 0.65f}, 0.2f);
         },
         false},
        {"sphere at the diamond's tip",
         [](PhysicsTest& t) -> Collider& {
             // The sphere begins at 0.85 - 0.2 = 0.65, inside the tip at 0.707.
             return t.sphere("S", {0.85f, 0, 0}, 0.2f);
         },
         true},
        {"box in the bounds' corner",
         [](PhysicsTest& t) -> Collider& {
             // The box's nearest corner is (0.55, 0.55), with a sum of 1.1 against the diamond's
             // 0.707.
             return t.box("S", {0.7f, 0, 0.7f}, {0.3f, 0.3f, 0.3f});
         },
         false},
        {"box touching the tip",
         [](PhysicsTest& t) -> Collider& {
             // Its near face lies at 0.8 - 0.15 = 0.65, so the tip sticks into it by about 0.06.
             return t.box("S", {0.8f, 0, 0}, {0.3f, 0.3f, 0.3f});
         },
         true},
        {"lying capsule past the corner",
         [](PhysicsTest& t) -> Collider& {
             // Lying along x, its inner end is at 0.75 - 0.5 = 0.25, well within the diamond's x
             // range. The offset of 0.75 in z is what keeps them apart.
             return t.capsule("S", {0.75f, 0, 0.75f}, 0.1f, 1.0f, 0);
         },
         false},
        {"lying capsule through the tip",
         [](PhysicsTest& t) -> Collider& {
             // Length 1 along x puts the near end at 1.0 - 0.5 = 0.5, past the tip.
             return t.capsule("S", {1.0f, 0, 0}, 0.1f, 1.0f, 0);
         },
         true},
        {"standing capsule above, its cap reaching down",
         [](PhysicsTest& t) -> Collider& {
             // Half the height is 1, so the lower cap ends at 1.4 - 1 = 0.4, below the diamond's
             // top at 0.5.
             return t.capsule("S", {0, 1.4f, 0}, 0.3f, 2.0f);
         },
         true},
        {"standing capsule above, out of reach",
         [](PhysicsTest& t) -> Collider& {
             // Raised by 0.2, the cap ends at 0.6 and misses the top at 0.5.
             return t.capsule("S", {0, 1.6f, 0}, 0.3f, 2.0f);
         },
         false},
    };
    for (const ShapeCase& sc : cases) {
        SCOPED_TRACE(sc.label);
        auto& diamond = make_diamond();
        auto& rec = recorder(diamond);
        Collider& other = sc.other(*this);
        fixed_step();
        EXPECT_EQ(rec.entered.size(), sc.overlaps ? 1u : 0u);
        EXPECT_EQ(physics().overlapping(diamond, other), sc.overlaps);
        // Both objects go before the next case, which builds a new diamond in the same place.
        diamond.object().destroy();
        other.object().destroy();
        step();
    }
}

// A collider that is off or belongs to an inactive object isn't registered at all. Switching it
// back on counts as a new arrival, even if it never moved.
TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsGiveNoEnters) {
    auto& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& rec = recorder(zone);
    auto& off = sphere("Off", {0, 0, 0});
    off.set_enabled(false);
    auto& parent = make("Parent", {0, 0, 0});
    auto& hidden = sphere("Hidden", {0, 0, 0});
    hidden.transform().set_parent(&parent.transform());
    // Hidden keeps its own flags; the parent alone takes it out of the physics.
    parent.set_active(false);
    fixed_step();
    EXPECT_TRUE(rec.entered.empty());
    EXPECT_FALSE(off.registered());
    EXPECT_FALSE(hidden.registered());

    // Switched on while overlapping: that starts an overlap.
    off.set_enabled(true);
    parent.set_active(true);
    fixed_step();
    // Both enters come from the same step and their order isn't part of the rule, so the names are
    // sorted before comparing.
    std::sort(rec.entered.begin(), rec.entered.end());
    EXPECT_EQ(rec.entered, (Names{"Hidden", "Off"}));

    // Off and on again while still overlapping: a new enter.
    off.set_enabled(false);
    // This step sees the pair gone. Without it, off and on would fall between two steps.
    fixed_step();
    off.set_enabled(true);
    fixed_step();
    // One enter from the first switching on and one from this return; Hidden stayed in all the
    // while and isn't told again.
    EXPECT_EQ(std::count(rec.entered.begin(), rec.entered.end(), "Off"), 2);
    // The zone itself switched off: it tells nobody.
    zone.set_enabled(false);
    fixed_step();
    zone.set_enabled(true);
    // Zone's return starts its overlaps anew, but its recorder is off, so the list stays at its
    // three entries: Hidden, Off and Off again.
    zone.object().get_component<TestPhysRecorder>()->set_enabled(false);
    fixed_step();
    EXPECT_EQ(rec.entered.size(), 3u);
}

// Moves an object by code, past the controller, from scene data where the sphere's centre is
// shifted off its object.
TEST_F(PhysicsTest, EntersFromSceneDataAndObjectsMovedByCode) {
    load_text(R"({"objects": [
        {"name": "Marker", "tag": "lvl1task", "position": [10, 0, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "is_trigger": true}}]},
        {"name": "Mover", "position": [0, 0, 0],
         "components": [{"type": "SphereCollider", "fields": {"radius": 0.5, "centre": [0, 1, 0]}},
                        {"type": "TestPhysRecorder"}]}]})");
    auto& rec = component<TestPhysRecorder>("Mover");
    // The marker destroys itself when met, as mission markers do.
    rec.action = [](TestPhysRecorder&, Collider& other) { other.object().destroy(); };
    // At most 20 moves of 0.5, thus 10 units, which would carry the sphere to the marker's centre.
    // The bound keeps a missed enter from looping for ever.
    for (int i = 0; i < 20 && rec.entered.empty(); ++i) {
        object("Mover").transform().translate({0.5f, 0, 0});
        fixed_step();
    }
    EXPECT_EQ(rec.entered, Names{"Marker"});
    // The sphere's centre is 1 above the object: it reaches the box (half
    // height 1) from the moment its edge crosses x = 9.
    EXPECT_NEAR(object("Mover").transform().position().x, 8.5f, 0.51f);
    // The marker was destroyed inside the enter. The rest of that frame is over by now, so it is
    // gone from the names and its collider from the physics.
    EXPECT_EQ(world->find("Marker"), nullptr);
    EXPECT_EQ(physics().collider_count(), 1u);
}

// A Fault ends the one behaviour call it was thrown in; the engine logs it and carries on with the
// other object of the pair.
TEST_F(PhysicsTest, AFaultInATriggerEnterIsLoggedAndTheOtherSideStillHears) {
    auto& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& rec = recorder(zone);
    rec.action = [](TestPhysRecorder&, Collider&) { throw Fault("missing thing"); };
    auto& body = sphere("Body", {0, 0, 0});
    auto& counter = body.object().add_component<TestPhysCounter>();
    fixed_step();
    EXPECT_TRUE(logged("Fault in TestPhysRecorder on \"Zone\" (trigger enter): missing thing"));
    EXPECT_EQ(counter.count, 1);
}

// --- ray casts ---------------------------------------------------------------

TEST_F(PhysicsTest, RayFindsTheNearestHitWithPointNormalAndDistance) {
    // Far is created first and starts at z = 9, while Near starts at z = 4, so the order of
    // creation would give the wrong answer. Side stands off the ray.
    box("Far", {0, 0, 10}, {4, 4, 2});
    sphere("Near", {0, 0, 5}, 1.0f);
    capsule("Side", {3, 0, 2}, 0.5f, 3.0f);
    RaycastHit hit;
    // The direction has length 2, yet the distance below is 4 and not 2: it is measured in world
    // units along the normalised direction.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Near");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_TRUE(approx(hit.point, {0, 0, 4}, 1e-4f));
    EXPECT_TRUE(approx(hit.normal, {0, 0, -1}, 1e-4f));

    // Too short to reach it.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 3.9f, hit));
    // A miss clears the result, so the collider of the earlier hit can't be mistaken for a new
    // one.
    EXPECT_EQ(hit.collider, nullptr);
    // A zero direction hits nothing.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 100.0f, hit));

    // A distance of 0 marks a case whose exact distance and normal aren't compared.
    struct RayCase {
        const char* label;
        Vec3 origin, dir;
        const char* name;
        float distance;
        Vec3 normal;
    };
    // Far starts at z = 9 and its top is at y = 2, seen from 5: distance 3. Side's wall is at 3 -
    // 0.5 = 2.5 and its cap ends at y = 1.5, seen from 5: 3.5. A ray at y = 1.5 passes over Near,
    // whose top is at 1.
    const RayCase cases[] = {
        {"box face past the sphere", {0, 1.5f, 0}, {0, 0, 1}, "Far", 9.0f, {0, 0, -1}},
        {"box top from above", {0.5f, 5, 10}, {0, -1, 0}, "Far", 3.0f, {0, 1, 0}},
        {"capsule side", {0, 0.5f, 2}, {1, 0, 0}, "Side", 2.5f, {-1, 0, 0}},
        {"capsule cap", {3, 5, 2}, {0, -1, 0}, "Side", 3.5f, {0, 1, 0}},
        {"sphere at an angle", {0, 0, 0}, {0, std::sin(0.1f), std::cos(0.1f)}, "Near", 0.0f, {}},
    };
    for (const RayCase& rc : cases) {
        SCOPED_TRACE(rc.label);
        ASSERT_TRUE(physics().raycast(rc.origin, rc.dir, 100.0f, hit));
        EXPECT_EQ(hit.collider->object().name(), rc.name);
        if (rc.distance > 0.0f) {
            EXPECT_NEAR(hit.distance, rc.distance, 1e-4f);
            EXPECT_TRUE(approx(hit.normal, rc.normal, 1e-4f));
        }
        // This holds for the slanted ray too, so the case without a fixed distance is still
        // checked for agreement between point and distance.
        EXPECT_TRUE(approx(hit.point, rc.origin + normalized(rc.dir) * hit.distance, 1e-4f));
        // The point lies on the collider's surface.
        EXPECT_TRUE(approx(hit.collider->closest_point(hit.point), hit.point, 1e-3f));
    }
}

// Leaving a shape from the inside isn't a hit, so a ray can start in the shooter's own collider
// without a special mask.
TEST_F(PhysicsTest, ARayStartingInsideAShapeDoesNotHitIt) {
    // As the camera inside the player's own capsule looks out.
    capsule("Player", {0, 1, 0}, 0.5f, 2.0f);
    box("Enemy", {0, 1.5f, 6});
    RaycastHit hit;
    // The player's capsule spans y from 0 to 2, so the start at 1.5 lies inside it.
    ASSERT_TRUE(physics().raycast({0, 1.5f, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Enemy");
    std::vector<RaycastHit> all;
    // The list of hits follows the same rule: Enemy alone, with no entry for the point where the
    // ray leaves the player.
    EXPECT_EQ(physics().raycast_all({0, 1.5f, 0}, {0, 0, 1}, 50.0f, all), 1u);
}

// The three boxes stand one behind the other, so the name of the nearest hit tells which layers
// the mask lets through.
TEST_F(PhysicsTest, LayerMasksChooseWhatRaysSee) {
    auto& ignored = box("Ignored", {0, 0, 2});
    ignored.object().set_layer(ignore_raycast_layer);
    auto& eight = box("Eight", {0, 0, 4});
    eight.object().set_layer(8);
    box("Default", {0, 0, 6});
    struct MaskCase {
        const char* label;
        uint32_t mask;
        const char* expect;  // nullptr: no hit
    };
    // A mask has one bit for each layer: 1u << 8 sees layer 8 and nothing else. No box is on layer
    // 20, so that mask finds nothing.
    const MaskCase cases[] = {
        {"default mask skips the ignore layer", default_raycast_mask, "Eight"},
        {"every layer", all_layers, "Ignored"},
        {"layer 8 only", 1u << 8, "Eight"},
        {"layer 0 only", 1u << 0, "Default"},
        {"an empty layer", 1u << 20, nullptr},
    };
    for (const MaskCase& mc : cases) {
        SCOPED_TRACE(mc.label);
        RaycastHit hit;
        bool found = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, mc.mask);
        // The loop goes on to the next mask here, since there is no collider to ask for a name.
        if (!mc.expect) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->object().name(), mc.expect);
    }
    // A layer changed at run time counts at once.
    ignored.object().set_layer(0);
    // No step runs between the change of layer and this ray, so the layer is read at the time of
    // the query.
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Ignored");
}

// The setting decides only when the query leaves it open with use_setting; a query that says hit
// or ignore overrules it either way.
TEST_F(PhysicsTest, RaysPassThroughTriggersUnlessTheSettingOrTheQuerySays) {
    box("Zone", {0, 0, 3}, {2, 2, 2}, true);
    box("Wall", {0, 0, 8});
    struct TriggerCase {
        bool setting;
        TriggerHits query;
        const char* expect;
    };
    // Zone stands in front of Wall, so a ray that sees triggers stops at Zone and one that doesn't
    // goes on to Wall.
    const TriggerCase cases[] = {
        {false, TriggerHits::use_setting, "Wall"},
        {true, TriggerHits::use_setting, "Zone"},
        {false, TriggerHits::hit, "Zone"},
        {true, TriggerHits::ignore, "Wall"},
    };
    EXPECT_FALSE(physics().rays_hit_triggers);  // the default
    for (const TriggerCase& tc : cases) {
        physics().rays_hit_triggers = tc.setting;
        RaycastHit hit;
        ASSERT_TRUE(
            physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, default_raycast_mask, tc.query));
        EXPECT_EQ(hit.collider->object().name(), tc.expect)
            << "setting " << tc.setting << ", query " << int(tc.query);
    }
}

// Tests where turned, scaled and parented boxes are hit, including spots that the unturned box
// would have covered and the turned one doesn't.
TEST_F(PhysicsTest, RotatedScaledAndParentedBoxesAreHitWhereTheyAre) {
    // A 2x2x2 box turned 45 degrees about y: its edge points at the ray.
    auto& diamond = box("Diamond", {0, 0, 10}, {2, 2, 2});
    diamond.transform().set_euler_angles({0, 45, 0});
    // A box under a scaled, turned parent.
    auto& parent = make("Parent", {20, 0, 0});
    parent.transform().set_local_scale({2, 2, 2});
    // A turn of 90 degrees about y takes the parent's +z to the world's +x.
    parent.transform().set_euler_angles({0, 90, 0});
    auto& child = box("Child", {0, 0, 0}, {1, 1, 3});
    // With false the child keeps its local pose, which then counts from the new parent, and does
    // not stay where it was in the world.
    child.transform().set_parent(&parent.transform(), false);
    child.transform().set_local_position({0, 0, 1});  // 2 world units along the parent's +z = +x
    // Brings the changed poses in directly, in place of a fixed step, before the first ray.
    physics().sync_transforms();

    RaycastHit hit;
    // Half the diagonal of a 2 by 2 square is the square root of 2, so the edge facing the ray is
    // at about 10 - 1.414 = 8.586.
    const float tip = 10.0f - std::sqrt(2.0f);
    // Past the unturned box's side (x = 1), within the diamond's reach (x = 1.41).
    ASSERT_TRUE(physics().raycast({1.2f, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Diamond");
    // The face slopes back at 45 degrees, so 1.2 to the side of the edge it lies 1.2 further away.
    EXPECT_NEAR(hit.distance, tip + 1.2f, 1e-4f);
    EXPECT_TRUE(approx(hit.normal, normalized(Vec3{1, 0, -1}), 1e-4f));
    // Across the unturned box's corner (0.95, 9.05), outside the diamond.
    EXPECT_FALSE(physics().raycast({-5, 0, 3.1f}, {1, 0, 1}, 100.0f, hit));
    // Just beside the edge, so the ray meets one face clearly and not the line where two faces
    // join.
    ASSERT_TRUE(physics().raycast({0.01f, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, tip + 0.01f, 1e-4f);

    // The child spans x in [22 - 3, 22 + 3] (its local z, 3 long, scaled by 2).
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {1, 0, 0}, 100.0f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Child");
    // The centre is at 20 + 2 = 22 and half the scaled length is 3, so the near face is at 19.
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
    // After the turn, the long side lies along world x, while y and z reach half of 1 times 2,
    // which is 1.
    Aabb b = child.bounds();
    EXPECT_TRUE(approx(b.min, {19, -1, -1}, 1e-4f));
    EXPECT_TRUE(approx(b.max, {25, 1, 1}, 1e-4f));
}

// The list comes back sorted by distance and stops at the length of the ray.
TEST_F(PhysicsTest, RaycastAllListsHitsNearestFirst) {
    // Created from the farthest to the nearest, so a list in order of creation would come out
    // reversed.
    for (int i = 5; i >= 1; --i) sphere("S" + std::to_string(i), {0, 0, float(i) * 3}, 0.5f);
    std::vector<RaycastHit> hits;
    // The fronts are at 2.5, 5.5, 8.5, 11.5 and 14.5; three of them lie within 10.
    ASSERT_EQ(physics().raycast_all({0, 0, 0}, {0, 0, 1}, 10.0f, hits), 3u);
    EXPECT_EQ(hits[0].collider->object().name(), "S1");
    EXPECT_EQ(hits[1].collider->object().name(), "S2");
    EXPECT_EQ(hits[2].collider->object().name(), "S3");
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);
    // The first front is at 2.5, which a ray of 3.0 reaches and one of 2.4 doesn't.
    EXPECT_TRUE(physics().raycast_any({0, 0, 0}, {0, 0, 1}, 3.0f));
    EXPECT_FALSE(physics().raycast_any({0, 0, 0}, {0, 0, 1}, 2.4f));
}

// Physics keeps its own resolved shapes, which are brought up to date by fixed steps, or by the
// first query of a frame when no step has run.
TEST_F(PhysicsTest, MovedObjectsAreSeenByRaysAfterTheNextFixedStep) {
    auto& s = sphere("S", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    s.transform().set_position({0, 0, 20});
    fixed_step();
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    // The sphere's radius of 0.5 comes off its new z: 20 - 0.5.
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    // Paused: no fixed steps, the first query of a frame reads the poses.
    world->time.time_scale = 0.0f;
    s.transform().set_position({0, 0, 30});
    // With a time scale of 0 this frame runs no fixed step; it just begins a new frame, whose
    // first query must look at the poses again.
    step();
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-4f);
}

// Resolved shapes are kept while nothing they come from changes: every kind
// of change (the object's pose, an ancestor's, re-parenting, the collider's own
// fields) must reach the next fixed step. The box sits under Grand (z = 1) and
// Parent at local z = 5 with size 1; each case changes one thing and names where its near face
// then is along the ray from the origin up +z.
struct ShapeChangeCase {
    const char* what;
    // A plain function pointer, so the changes can't capture anything and get all four objects
    // handed to them.
    void (*change)(SceneObject& grand, SceneObject& parent, SceneObject& other, BoxCollider& c);
    float distance;
};

// Each case builds its own chain, checks the starting distance, makes one change and checks again.
// A change that failed to mark the kept shape as out of date would leave the distance at 5.5.
TEST_F(PhysicsTest, EveryChangeAShapeComesFromReachesTheNextFixedStep) {
    // At the start the face is at 1 + 5 - 0.5 = 5.5. With the parent at 2 it is 1 + 2 + 5 - 0.5 =
    // 7.5; with Grand scaled by 2 it is 1 + 10 - 1 = 10. Under Other it is 20 + 5 - 0.5 = 24.5,
    // and detached 5 - 0.5 = 4.5. A size of 5 gives 6 - 2.5 = 3.5.
    const ShapeChangeCase cases[] = {
        {"own position", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             c.transform().set_local_position({0, 0, 10}); }, 10.5f},
        {"own scale", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             c.transform().set_local_scale({1, 1, 3}); }, 4.5f},
        {"own turn", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             // The longer side is set along x, where it wouldn't show, and the turn then brings it
             // onto the ray: 6 - 1.5 = 4.5.
             c.size = {3, 1, 1};
             c.transform().rotate({0, 1, 0}, 90.0f); }, 4.5f},
        {"parent position", [](SceneObject&, SceneObject& p, SceneObject&, BoxCollider&) {
             p.transform().set_local_position({0, 0, 2}); }, 7.5f},
        {"grandparent scale", [](SceneObject& g, SceneObject&, SceneObject&, BoxCollider&) {
             g.transform().set_local_scale({2, 2, 2}); }, 10.0f},
        {"re-parented", [](SceneObject&, SceneObject&, SceneObject& o, BoxCollider& c) {
             c.transform().set_parent(&o.transform(), false); }, 24.5f},
        {"detached", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             c.transform().set_parent(nullptr, false); }, 4.5f},
        {"size", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             c.size = {1, 1, 5}; }, 3.5f},
        {"centre", [](SceneObject&, SceneObject&, SceneObject&, BoxCollider& c) {
             c.centre = {0, 0, 3}; }, 8.5f},
    };
    for (const ShapeChangeCase& k : cases) {
        SCOPED_TRACE(k.what);
        auto& grand = make("Grand", {0, 0, 1});
        auto& parent = make("Parent", {});
        auto& other = make("Other", {0, 0, 20});
        parent.transform().set_parent(&grand.transform(), false);
        BoxCollider& c = box("Box", {});
        c.transform().set_parent(&parent.transform(), false);
        c.transform().set_local_position({0, 0, 5});
        // The shape has to be resolved and kept once before the change, or the test wouldn't
        // notice one that is wrongly reused.
        fixed_step();
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
        EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
        k.change(grand, parent, other, c);
        fixed_step();
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
        EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
        // The distance alone could come from something else, so the collider is compared as well.
        EXPECT_EQ(hit.collider, &c);
        WorldInternal::request_destroy(*world, grand);
        WorldInternal::request_destroy(*world, other);
        // Destroying Grand or Other takes the box along when it hangs below one of them. The
        // detached box is a root of its own and would stay on the ray for the next case.
        if (!c.transform().parent()) WorldInternal::request_destroy(*world, c.object());  // detached
        step();
    }
}

// A move anywhere up a chain reaches the colliders at its end, however deep,
// also in a world that made its physics after the chain was built.
TEST_F(PhysicsTest, AMoveHighUpADeepChainReachesItsColliders) {
    for (int depth : {1, 12, 13, 30}) {
        SCOPED_TRACE(depth);
        SceneObject& top = make("Top", {0, 0, 0});
        // Always the lowest transform so far, to which the next link or finally the box is
        // attached.
        Transform* below = &top.transform();
        // Starts at 1 because Top already counts, so a depth of 1 means that the box hangs
        // directly under Top.
        for (int i = 1; i < depth; ++i) {
            SceneObject& link = make("Link", {});
            // The links stay at their parents' origin, so Top's position and the box's own offset
            // of 5 are all that place it.
            link.transform().set_parent(below, false);
            below = &link.transform();
        }
        BoxCollider& c = box("Box", {});
        c.transform().set_parent(below, false);
        c.transform().set_local_position({0, 0, 5});
        fixed_step();
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
        // Each z is a new position and not a further shift: 3 puts the face at 7.5, and -2 then
        // puts it at 2.5.
        for (float z : {3.0f, -2.0f}) {
            top.transform().set_local_position({0, 0, z});
            fixed_step();
            ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
            EXPECT_NEAR(hit.distance, 4.5f + z, 1e-4f);
        }
        // Destroying the top takes the whole chain with it, so the next depth starts with a free
        // ray.
        WorldInternal::request_destroy(*world, top);
        step();
    }
}

// The broad phase must find exactly what testing every collider finds.
TEST_F(PhysicsTest, QueriesAgreeWithTestingEveryCollider) {
    // A fixed seed gives the same scene and rays on each run, so a failure can be repeated with
    // the ray number it prints.
    Random rng(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 600; ++i) {
        Vec3 p{rng.range(-50.0f, 50.0f), rng.range(0.0f, 10.0f), rng.range(-50.0f, 50.0f)};
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = &box("B" + std::to_string(i), p,
                         {rng.range(0.2f, 4.0f), rng.range(0.2f, 4.0f), rng.range(0.2f, 4.0f)});
                break;
            case 1:
                c = &sphere("S" + std::to_string(i), p, rng.range(0.2f, 2.0f));
                break;
            default:
                // In this branch i % 3 is 2, so these capsules lie along z before the random turn.
                c = &capsule("C" + std::to_string(i), p, rng.range(0.2f, 1.0f),
                             rng.range(0.5f, 4.0f), i % 3);
                break;
        }
        c->transform().set_rotation(rng.rotation());
        all.push_back(c);
    }
    // Some move, some go, some come back.
    for (int i = 0; i < 600; i += 7)
        all[size_t(i)]->transform().translate({3, 0, -2}, Space::world);
    // Every 11th goes off and every 22nd comes back, so the odd multiples of 11 stay out and the
    // broad phase has to deal with both.
    for (int i = 0; i < 600; i += 11) all[size_t(i)]->set_enabled(false);
    for (int i = 0; i < 600; i += 22) all[size_t(i)]->set_enabled(true);
    // The moves and turns were made without a frame, so they are brought in here, before the loop
    // below reads the world shapes.
    physics().sync_transforms();

    std::vector<Collider*> live;
    for (Collider* c : all)
        if (c->registered()) live.push_back(c);
    // If the two disagreed about which colliders exist, the comparisons below would mean nothing,
    // so the test stops here.
    ASSERT_EQ(physics().collider_count(), live.size());

    int hits = 0;
    for (int r = 0; r < 300; ++r) {
        Vec3 o{rng.range(-60.0f, 60.0f), rng.range(-2.0f, 12.0f), rng.range(-60.0f, 60.0f)};
        Vec3 d = rng.on_unit_sphere();
        float max = rng.range(5.0f, 150.0f);
        // Doubles as the ray's length for the next shape: after a hit at 20, the others are tested
        // up to 20 only.
        float best = max;
        Collider* expect = nullptr;
        for (Collider* c : live) {
            float t;
            Vec3 n;
            // The first hit is taken even if it lies exactly at the full length; after that a
            // shape must be strictly nearer to replace it.
            if (geometry::raycast(c->world_shape(), o, d, best, t, n) && (!expect || t < best)) {
                best = t;
                expect = c;
            }
        }
        RaycastHit hit;
        bool found = physics().raycast(o, d, max, hit, all_layers);
        ASSERT_EQ(found, expect != nullptr) << "ray " << r;
        if (found) {
            ++hits;
            // Distances are compared and not colliders, because two shapes hit at the same
            // distance could be named either way.
            EXPECT_NEAR(hit.distance, best, 1e-4f) << "ray " << r;
        }
    }
    // Guards against a scene in which nearly all rays miss, where the test would pass without
    // having compared any distances.
    EXPECT_GT(hits, 30);

    std::vector<Collider*> found;
    for (int q = 0; q < 100; ++q) {
        Vec3 c{rng.range(-50.0f, 50.0f), rng.range(0.0f, 10.0f), rng.range(-50.0f, 50.0f)};
        float radius = rng.range(0.5f, 6.0f);
        // Built by hand as the same sphere the query uses, so both sides go through the same idea
        // of overlap.
        WorldShape probe;
        probe.kind = ColliderShape::sphere;
        probe.centre = c;
        probe.radius = radius;
        size_t expect = 0;
        for (Collider* l : live) expect += geometry::overlap(probe, l->world_shape()) ? 1 : 0;
        EXPECT_EQ(physics().overlap_sphere(c, radius, found), expect);
        // The yes-or-no form must agree with the count of the full list.
        EXPECT_EQ(physics().check_sphere(c, radius), expect > 0);
    }
}

// Tests the tree without a world. valid() checks its structure, and the height shows whether it
// stays balanced as boxes come and go.
TEST(BroadPhaseTest, StaysValidAndShallowThroughInsertsMovesAndRemovals) {
    BroadPhase tree;
    Random rng(3);
    // The ids that insert() gave out, kept in order of insertion; move() and remove() need them.
    std::vector<int32_t> leaves;
    for (int i = 0; i < 2000; ++i) {
        Vec3 p{rng.range(-500.0f, 500.0f), 0, rng.range(-500.0f, 500.0f)};
        leaves.push_back(tree.insert({p, p + Vec3{1, 1, 1}}, i));
    }
    EXPECT_TRUE(tree.valid());
    // A perfectly balanced tree of 2000 leaves would be about 11 levels deep, so the limit leaves
    // room but rules out one that degenerates into a list.
    EXPECT_LE(tree.height(), 24);
    for (int i = 0; i < 2000; i += 3) {
        Vec3 p{rng.range(-500.0f, 500.0f), 0, rng.range(-500.0f, 500.0f)};
        // The new boxes are elsewhere and of another size, so the leaves can't simply stay where
        // they are in the tree.
        tree.move(leaves[size_t(i)], {p, p + Vec3{2, 2, 2}});
    }
    // Takes out the even ones, some of which have been moved just before; 1000 odd ones remain.
    for (int i = 0; i < 2000; i += 2) tree.remove(leaves[size_t(i)]);
    EXPECT_TRUE(tree.valid());
    EXPECT_LE(tree.height(), 22);
    int count = 0;
    // The box covers every position the boxes can have. The callback counts and gives back true to
    // go on, since stopping at the first find would leave the count at 1.
    tree.query({{-1000, -10, -1000}, {1000, 10, 1000}}, [&](int32_t) { return ++count, true; });
    EXPECT_EQ(count, 1000);
}

// The box is given by its centre, half sizes and a rotation, and the same box is asked twice to
// show that the rotation counts.
TEST_F(PhysicsTest, OverlapBoxFindsTurnedShapes) {
    box("A", {0, 0, 0});
    sphere("B", {3, 0, 0});
    auto& t = sphere("T", {0, 0, 3}, 0.5f, true);
    std::vector<Collider*> out;
    // Half sizes, so the box is 2.4 long and 0.2 thick.
    const Vec3 half{1.2f, 0.1f, 0.1f};
    // Along x it meets nothing; turned 90 degrees about y it lies along z from
    // 0.3 to 2.7 and reaches A and the trigger T.
    EXPECT_EQ(physics().overlap_box({0, 0, 1.5f}, half, Quat::identity(), out, all_layers,
                                    TriggerHits::hit),
              0u);
    EXPECT_EQ(physics().overlap_box({0, 0, 1.5f}, half, Quat::euler(0, 90, 0), out, all_layers,
                                    TriggerHits::hit),
              2u);
    // Without the last argument the trigger T is left out, since rays_hit_triggers is off by
    // default, and A remains.
    EXPECT_EQ(physics().overlap_box({0, 0, 1.5f}, half, Quat::euler(0, 90, 0), out), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->object().name(), "A");
    // Spans x from -0.5 to 3.5, which takes in both A at 0 and B at 3.
    EXPECT_EQ(physics().overlap_box({1.5f, 0, 0}, {2, 0.1f, 0.1f}, Quat::identity(), out), 2u);
    EXPECT_EQ(physics().overlap_sphere({0, 0, 3}, 0.1f, out, all_layers, TriggerHits::hit), 1u);
    // The query before it must have replaced the earlier contents of `out`, or T wouldn't be
    // first.
    EXPECT_EQ(out[0], &t);
}

// --- the character controller ------------------------------------------------

class ControllerTest : public PhysicsTest {
protected:
    // The capsule's bottom is 1 below the object, and the skin adds 0.05, so standing on a floor
    // at y = 0 puts the object at y = 1.05. Toward walls it keeps radius plus skin, 0.55.
    CharacterController& controller(Vec3 position) {
        SceneObject& o = make("Player", position);
        auto& c = o.add_component<CharacterController>();
        c.radius = 0.5f;
        c.height = 2.0f;
        c.skin_width = 0.05f;
        c.step_offset = 0.3f;
        physics().update(c);
        return c;
    }
    // A floor whose top is at y = 0.
    void floor() { box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
};

// Follows one controller through a fall, a walk and a jump. grounded() and the flags describe the
// latest move and aren't carried over from earlier ones.
TEST_F(ControllerTest, FallsOntoTheFloorAndIsGrounded) {
    floor();
    auto& cc = controller({0, 5, 0});
    // The fall asks for 10 but there is room for 3.95: from y = 5 to 1.05.
    uint8_t flags = cc.move({0, -10, 0});
    EXPECT_EQ(flags, collided_below);
    EXPECT_TRUE(cc.grounded());
    // The capsule's bottom (1 below the object) rests a skin width above the floor.
    EXPECT_NEAR(cc.transform().position().y, 1.05f, 2e-3f);
    // Walking on the floor keeps it grounded; a jump in the air does not.
    cc.move({1, 0, 0});
    // The walk has no downward part, so the ground must be found without being pushed into it.
    EXPECT_TRUE(cc.grounded());
    EXPECT_NEAR(cc.transform().position().x, 1.0f, 1e-4f);
    cc.move({0, 1, 0});
    EXPECT_FALSE(cc.grounded());
    EXPECT_EQ(cc.collision_flags(), collided_none);
}

TEST_F(ControllerTest, SlidesAlongAWall) {
    floor();
    // The wall is 40 long in z, so the slide can't reach its end.
    box("Wall", {2, 2, 0}, {1, 4, 40});  // its face at x = 1.5
    auto& cc = controller({0, 1.05f, 0});
    // Into the wall at 45 degrees: x stops at the wall, z goes all the way.
    uint8_t flags = cc.move({3, 0, 3});
    EXPECT_TRUE(flags & collided_sides);
    Vec3 p = cc.transform().position();
    // The face at 1.5 less the 0.55 of radius and skin gives 0.95.
    EXPECT_NEAR(p.x, 1.5f - 0.55f, 2e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.05f, 2e-3f);
    // last_motion() reports the way actually gone, about (0.95, 0, 3), and not the (3, 0, 3) that
    // was asked for.
    EXPECT_TRUE(approx(cc.last_motion(), p - Vec3{0, 1.05f, 0}, 1e-5f));
    // A thin wall is not skipped by a long move.
    box("Thin", {0, 2, 10}, {10, 4, 0.05f});
    // Steps back to x = 0, away from the wall, so the long move that follows runs freely along z.
    cc.move({-0.95f, 0, 0});
    // The move is 30 long against a wall 0.05 thick, so a test of the end position alone would
    // find nothing in the way.
    cc.move({0, 0, 30});
    EXPECT_LT(cc.transform().position().z, 10.0f - 0.5f);
}

// The step offset is 0.3: the step of 0.2 is below it and the ledge of 1.0 above, and both are
// approached by the same moves.
TEST_F(ControllerTest, StepsOntoLowObstaclesOnlyAndStopsUnderCeilings) {
    floor();
    box("Step", {3, 0.1f, 0}, {2, 0.2f, 4});   // 0.2 high: stepped onto
    box("Ledge", {3, 0.5f, 6}, {2, 1.0f, 4});  // 1.0 high: blocks
    auto& cc = controller({0, 1.05f, 0});
    // Thirty moves of 0.1 make 3.0 along x, which ends in the middle of the step. The small
    // downward part presses the controller onto the ground, as gravity would.
    for (int i = 0; i < 30; ++i) cc.move({0.1f, -0.05f, 0});
    EXPECT_NEAR(cc.transform().position().x, 3.0f, 1e-2f);
    // The step's top at 0.2 plus the usual 1.05.
    EXPECT_NEAR(cc.transform().position().y, 1.25f, 2e-2f);
    EXPECT_TRUE(cc.grounded());

    // Set back to the start, but level with the ledge in z, so the same 30 moves now run against
    // its side at x = 2.
    cc.transform().set_position({0, 1.05f, 6});
    for (int i = 0; i < 30; ++i) cc.move({0.1f, -0.05f, 0});
    EXPECT_NEAR(cc.transform().position().x, 2.0f - 0.55f, 1e-2f);
    EXPECT_NEAR(cc.transform().position().y, 1.05f, 1e-2f);

    box("Ceiling", {0, 3.5f, -10}, {4, 1, 4});  // its underside at y = 3
    cc.transform().set_position({0, 1.05f, -10});
    // The way up is short: the head, 1 above the object, plus the skin stops below y = 3, so the
    // object ends at 1.95 and not at 3.05.
    uint8_t flags = cc.move({0, 2, 0});
    EXPECT_EQ(flags, collided_above);
    EXPECT_NEAR(cc.transform().position().y, 3.0f - 1.05f, 2e-3f);
}

// A steep slope counts as a side and not as ground, and the controller is turned along it. A
// walkable one holds it in place.
TEST_F(ControllerTest, StandsOnWalkableSlopesAndSlidesOffSteepOnes) {
    struct SlopeCase {
        float degrees;
        bool walkable;
    };
    // controller() leaves the slope limit at its default, which these cases place between 40 and
    // 60 degrees.
    for (SlopeCase sc : {SlopeCase{20, true}, SlopeCase{40, true}, SlopeCase{60, false}}) {
        SCOPED_TRACE(sc.degrees);
        auto& slope = box("Slope", {0, 0, 0}, {40, 1, 40});
        slope.transform().set_euler_angles({0, 0, sc.degrees});  // rises toward +x
        // No frame runs before the moves, so the turn has to be brought in by hand.
        physics().update(slope);
        auto& cc = controller({0, 6, 0});
        // Sixty moves of 0.1 straight down; any sideways motion comes from the slope.
        for (int i = 0; i < 60; ++i) cc.move({0, -0.1f, 0});
        Vec3 p = cc.transform().position();
        EXPECT_EQ(cc.grounded(), sc.walkable);
        if (sc.walkable) {
            // Checks that pressing down on a walkable slope doesn't make the controller creep
            // downhill.
            EXPECT_NEAR(p.x, 0.0f, 1e-4f);  // standing still on it
        } else {
            EXPECT_TRUE(cc.collision_flags() & collided_sides);
            EXPECT_LT(p.x, -1.0f);  // slid down, toward -x
        }
        // Slope and controller go before the next angle, or the next controller would start among
        // the old ones.
        slope.object().destroy();
        cc.object().destroy();
        step();
    }
}

TEST_F(ControllerTest, StopsInACorner) {
    floor();
    box("WallX", {3, 2, 0}, {1, 4, 20});  // face at x = 2.5
    box("WallZ", {0, 2, 3}, {20, 4, 1});  // face at z = 2.5
    auto& cc = controller({0, 1.05f, 0});
    // One move meets both walls and the floor, so sliding along the first wall must not carry the
    // controller into the second.
    cc.move({5, -0.1f, 5});
    Vec3 p = cc.transform().position();
    EXPECT_NEAR(p.x, 2.5f - 0.55f, 2e-3f);
    EXPECT_NEAR(p.z, 2.5f - 0.55f, 2e-3f);
    // The flags gather every contact of the move, the floor through its small downward part.
    EXPECT_EQ(cc.collision_flags(), collided_sides | collided_below);
}

// To the controller a trigger is no obstacle, but the controller's own shape takes part in the
// overlaps like any other collider.
TEST_F(ControllerTest, IgnoresTriggersButSetsThemOffAndDoesNotMoveWhenDisabled) {
    floor();
    auto& zone = box("Zone", {2, 1.5f, 0}, {1, 2, 1}, true);
    auto& rec = recorder(zone);
    auto& cc = controller({0, 1.05f, 0});
    cc.move({2, 0, 0});
    EXPECT_NEAR(cc.transform().position().x, 2.0f, 1e-4f);
    // move() itself makes no enter calls; the next fixed step finds the overlap and makes them.
    fixed_step();
    EXPECT_EQ(rec.entered, Names{"Player"});

    cc.set_enabled(false);
    // A disabled controller reports no contact and stays where it is, so callers needn't ask
    // first.
    EXPECT_EQ(cc.move({5, 0, 0}), collided_none);
    EXPECT_NEAR(cc.transform().position().x, 2.0f, 1e-4f);
}

// Takes the controller's fields from scene text, with other values than controller() uses, so
// defaults can't make the test pass.
TEST_F(ControllerTest, RegisteredForSceneData) {
    load_text(R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50], "centre": [0, -0.5, 0]}}]},
        {"name": "Player", "position": [0, 3, 0],
         "components": [{"type": "CharacterController",
                         "fields": {"radius": 0.4, "height": 1.8, "centre": [0, 0.9, 0],
                                    "skin_width": 0.02, "step_offset": 0.2, "slope_limit": 50}}]}]})");
    auto& cc = component<CharacterController>("Player");
    cc.move({0, -5, 0});
    EXPECT_TRUE(cc.grounded());
    // With the centre at 0.9 and a height of 1.8 the capsule's bottom is at the object's own
    // position, so the skin of 0.02 is all that is left above the floor.
    EXPECT_NEAR(cc.transform().position().y, 0.02f, 2e-3f);
}

// --- the console -------------------------------------------------------------

TEST_F(ControllerTest, ConsoleCastsRaysAndMovesControllers) {
    floor();
    // Its near face is at z = 3.5; from z = -2 that makes the distance 5.5 printed below.
    box("Crate", {0, 0.5f, 4});
    // Stands in front of the crate but is a trigger, so it is passed through until
    // rays-hit-triggers is set.
    box("Zone", {0, 0.5f, 2}, {1, 1, 1}, true);
    controller({5, 1.05f, 4});
    Console console(*world);
    console.execute("raycast 0 0.5 -2 0 0 1");
    EXPECT_EQ(console.output().back(),
              "raycast: \"Crate\" (BoxCollider) at (0.000, 0.500, 3.500) distance 5.500 normal "
              "(0.000, 0.000, -1.000)");
    console.execute("expect-raycast 0 0.5 -2 0 0 1 100 Crate");
    // The number before the name is the ray's length: 5 is short of the crate at 5.5, so "none" is
    // right.
    console.execute("expect-raycast 0 0.5 -2 0 0 1 5 none");
    // An expectation that isn't met throws, which lets a script stop at it; a wrong argument gives
    // a DataError instead.
    EXPECT_THROW(console.execute("expect-raycast 0 0.5 -2 0 0 1 100 none"), ExpectationFailed);
    console.execute("rays-hit-triggers true");
    console.execute("expect-raycast 0 0.5 -2 0 0 1 100 Zone");
    EXPECT_THROW(console.execute("raycast 0 0 x 0 0 1"), DataError);
    // The crate's side is at x = 0.5, and 0.55 for radius and skin stops the controller at 1.05,
    // although it was sent to 0.
    console.execute("controller-move Player -5 0 0");  // into the crate's side
    EXPECT_EQ(console.output().back(),
              "controller-move: \"Player\" now at (1.050, 1.050, 4.000), touched sides below, "
              "grounded");
}

// --- bad input ---------------------------------------------------------------

TEST_F(PhysicsTest, NegativeSizesAreLoggedOnceAndCountAsZero) {
    // The four objects stand 3 apart in y, so a ray at one height can meet one of them only.
    load_text(R"({"objects": [
        {"name": "BadBox", "position": [0, 0, 5],
         "components": [{"type": "BoxCollider", "fields": {"size": [-1, 2, 2]}}]},
        {"name": "BadSphere", "position": [0, 3, 5],
         "components": [{"type": "SphereCollider", "fields": {"radius": -2}}]},
        {"name": "BadCapsule", "position": [0, 6, 5],
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": -3}}]},
        {"name": "BadController", "position": [0, 9, 5],
         "components": [{"type": "CharacterController", "fields": {"radius": -1}}]}]})");
    // Ten frames hold several fixed steps, so a warning given in each step would be counted more
    // than once.
    step(10);
    EXPECT_EQ(logged_count("BoxCollider on \"BadBox\": negative size treated as 0"), 1u);
    EXPECT_EQ(logged_count("SphereCollider on \"BadSphere\": negative radius treated as 0"), 1u);
    EXPECT_EQ(logged_count("CapsuleCollider on \"BadCapsule\": negative height treated as 0"), 1u);
    EXPECT_EQ(
        logged_count("CharacterController on \"BadController\": negative radius treated as 0"), 1u);
    RaycastHit hit;
    // The box is a plate with no depth along x: met face on, missed edge on.
    ASSERT_TRUE(physics().raycast({-5, 0.1f, 5.1f}, {1, 0, 0}, 10.0f, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // This ray runs along the plate, 0.01 beside it. A box with any real width in x would have
    // been hit.
    EXPECT_FALSE(physics().raycast({0.01f, 0, 0}, {0, 0, 1}, 10.0f, hit));
    // The sphere has no size; the capsule with no height is a ball of its radius.
    EXPECT_FALSE(physics().raycast({-5, 3.01f, 5}, {1, 0, 0}, 10.0f, hit));
    ASSERT_TRUE(physics().raycast({-5, 6, 5}, {1, 0, 0}, 10.0f, hit));
    // The capsule at x = 0 keeps its radius of 0.5, so the ray from -5 meets it after 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Mended, then broken again: a new warning.
    auto& s = component<SphereCollider>("BadSphere");
    s.radius = 1.0f;
    // The good value must be seen by a fixed step, because that is what ends the first fault and
    // lets the next one be logged.
    step(2);
    s.radius = -1.0f;
    step(2);
    EXPECT_EQ(logged_count("SphereCollider on \"BadSphere\": negative radius treated as 0"), 2u);
    // A pose gone bad (a division by zero in game code) upsets nothing else.
    auto& lost = sphere("Lost", {0, 0, 0}, 1.0f, true);
    // Any comparison with such a number is false, so bounds made from it couldn't be sorted in
    // among the others.
    lost.transform().set_position({std::nanf(""), 0, 0});
    step(4);
    // Four frames, one line: this warning too is given when the state begins and not in every
    // step.
    EXPECT_EQ(logged_count("SphereCollider on \"Lost\": its pose is not a number"), 1u);
    // The capsule is still found, so the bad pose hasn't spoilt the search for the other
    // colliders.
    EXPECT_TRUE(physics().raycast({-5, 6, 5}, {1, 0, 0}, 10.0f, hit));
    // A start that isn't a number gives a miss.
    EXPECT_FALSE(physics().raycast({std::nanf(""), 0, 0}, {1, 0, 0}, 10.0f, hit));
    component<CharacterController>("BadController").move({std::nanf(""), 0, 0});
    lost.transform().set_position({0, 6, 5});  // found again: it is back
    // The collider isn't re-enabled by hand; the next fixed step sees the good pose and takes it
    // back in.
    step(2);
    // Lost is a trigger, hence the explicit hit. With radius 1 its front is at x = -1, ahead of
    // the capsule's at -0.5, so it is the nearest.
    EXPECT_TRUE(physics().raycast({-5, 6, 5}, {1, 0, 0}, 10.0f, hit, all_layers, TriggerHits::hit));
    EXPECT_EQ(hit.collider, &lost);
    // Nothing else went wrong.
    EXPECT_FALSE(logged_fault());
    auto& cc = component<CharacterController>("BadController");
    // Moves the controller with no radius by proper numbers after the earlier bad motion; nothing
    // is compared, the call just has to come back.
    cc.move({1, -1, 0});
}

}  // namespace
