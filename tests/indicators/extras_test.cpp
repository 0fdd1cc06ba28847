// The distance label, the game glue, the samples and the demonstration scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/scenes.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/label.h"
#include "indicator_fixture.h"
#include "indicators/border_direction_indicator.h"
#include "indicators/camera_shaker.h"
#include "indicators/damage_direction_indicator.h"
#include "indicators/game_glue.h"
#include "indicators/samples/player_controller.h"
#include "indicators/samples/tank_example.h"
#include "indicators/samples/target_example.h"
#include "indicators/samples/waypoint.h"
#include "indicators/text_distance.h"
#include "platform/input/input.h"

namespace indicator_tests {
namespace {

using engine::Vec3;
using Vektra::BorderDirectionIndicator;
using Vektra::DamageDirectionIndicator;

// Point markers from the game's prefab, which carries a distance label.
class TextDistanceTest : public IndicatorTest {
protected:
    // The prefab object itself goes into the slot, in place of a template built in code, so these
    // tests run against the label, clips and layout the game ships. The fixture has already sized
    // the list to the number of kinds, which makes the index valid.
    TextDistanceTest() {
        reg->directionIndicators[size_t(DirectionIndicatorType::Point)] =
            &engine::scenes(*world).prefab("DirectionIndicator_Point");
    }
    // Nothing is checked on the way to the label: the prefab must keep a direct "Distance" child
    // with both a Label and an AnimationPlayer, or these helpers dereference null instead of
    // failing an expectation.
    static engine::Label& label_of(DirectionIndicator& d) {
        return *d.transform().find("Distance")->object().get_component<engine::Label>();
    }
    static engine::AnimationPlayer& label_animation(DirectionIndicator& d) {
        return *d.transform().find("Distance")->object().get_component<engine::AnimationPlayer>();
    }
};

TEST_F(TextDistanceTest, WritesTheHalvedDistanceTruncatedWithTheUnit) {
    struct Case {
        float distance;
        const char* text;
    };
    // The number is half the distance with its fraction cut off, not rounded: 37.8 gives 18.9 and
    // so "18M", 20.99 gives 10.495 and so "10M", and 1.9 gives 0.95 and so "0M". The zero case
    // puts the target exactly on the player.
    const Case cases[] = {{37.8f, "18M"}, {20.99f, "10M"}, {1.9f, "0M"}, {0, "0M"}, {200, "100M"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The player is loaded without a position and stays at the origin, so the z coordinate is
        // the whole distance. Each case has a target of its own, so the register makes a new
        // indicator each time instead of reusing the last one.
        engine::Transform& target = make_target("T", {0, 0, c.distance});
        DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
        ASSERT_NE(d, nullptr);
        step();
        EXPECT_EQ(label_of(*d).text, c.text);
    }
}

TEST_F(TextDistanceTest, LabelPlaysItsClipsWithTheIndicatorsShowAndHide) {
    engine::Transform& target = make_target("T", {0, 0, 10});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    // Created with the copy, before the first show: its show clip played with it.
    EXPECT_EQ(label_animation(*d).current_clip(), "ShowTextDistance");
    // The camera looks along +z, so a negative z puts the target behind it and the point marker
    // hides. The change shows only after a step, because the indicator decides on it during its
    // frame update. Moving the target back to the front must bring the show clip again.
    target.set_position({0, 0, -10});
    step();
    EXPECT_EQ(label_animation(*d).current_clip(), "HideTextDistance");
    target.set_position({0, 0, 10});
    step();
    EXPECT_EQ(label_animation(*d).current_clip(), "ShowTextDistance");
}

TEST_F(TextDistanceTest, KeepsTheLastTextOnceTheTargetIsGone) {
    engine::Transform& target = make_target("T", {0, 0, 30});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    step();
    ASSERT_EQ(label_of(*d).text, "15M");
    // The text was 30 halved, "15M", while the target lived. The following frames run with the
    // target gone: the indicator must still exist for its label to be read, must not write a new
    // distance, and must not log a fault by following a dead target.
    target.object().destroy();
    step(3);
    EXPECT_EQ(label_of(*d).text, "15M");
    EXPECT_FALSE(logged_fault());
}

class GlueTest : public IndicatorTest {
protected:
    // Templates exist only for the kinds that the glue and samples here ask for. The damage kind
    // schedules its own destruction, and a delay of one second keeps it alive through the single
    // step that its test takes before looking.
    GlueTest() {
        auto& damage = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage);
        damage._timeToDestroy = 1;
        make_template<BorderDirectionIndicator>(DirectionIndicatorType::Waypoint);
        make_template<BorderDirectionIndicator>(DirectionIndicatorType::HideWaypoint);
        make_template<BorderDirectionIndicator>(DirectionIndicatorType::Target);
    }
    // Gives the kinds in the register's own order, so comparing the result checks kind, count and
    // order at once. A target without an entry gives an empty vector, and references whose
    // indicator has gone are skipped.
    std::vector<DirectionIndicatorType> kinds_of(engine::Transform& target) const {
        std::vector<DirectionIndicatorType> kinds;
        if (const auto* list = reg->indicators_of(&target))
            for (const auto& r : *list)
                if (r) kinds.push_back(r->IndicatorType);
        return kinds;
    }
};

TEST_F(GlueTest, BothGluesOnOneObjectMakeOneIndicatorOfEachKind) {
    engine::SceneObject& o = world->create_object("Ambush");
    o.transform().set_position({5, 0, 5});
    o.add_component<game::demageindicator>();
    o.add_component<game::pointindicator>();
    step();
    // The damage glue was added first, and the register keeps a target's indicators in creation
    // order, so Damage must come before Waypoint.
    EXPECT_EQ(kinds_of(o.transform()),
              (std::vector{DirectionIndicatorType::Damage, DirectionIndicatorType::Waypoint}));
}

TEST_F(GlueTest, TwoOfTheSameGlueShareOneIndicator) {
    engine::SceneObject& o = world->create_object("Objective");
    o.add_component<game::pointindicator>();
    o.add_component<game::pointindicator>();
    step();
    EXPECT_EQ(kinds_of(o.transform()), (std::vector{DirectionIndicatorType::Waypoint}));
    // The list alone would not reveal a second copy that was made but never entered, so the
    // children of the register are counted as well.
    EXPECT_EQ(register_children(), 1);
}

TEST_F(GlueTest, WithoutARegisterTheRequestEndsWithAFaultLine) {
    // The register is destroyed and a frame passes before the glue is added, so its request finds
    // no instance at all. The request must end in a log line, not in a null dereference.
    reg->object().destroy();
    step();
    world->create_object("Objective").add_component<game::pointindicator>();
    step();
    EXPECT_TRUE(logged("no live DirectionRegister"));
}

TEST_F(GlueTest, WaypointSampleAsksForAHideWaypointIndicator) {
    engine::SceneObject& o = world->create_object("Waypoint");
    o.add_component<Vektra::Waypoint>();
    step();
    EXPECT_EQ(kinds_of(o.transform()), (std::vector{DirectionIndicatorType::HideWaypoint}));
}

TEST_F(GlueTest, TargetExampleDestroysItsIndicatorOnlyWhenThePlayerTouchesIt) {
    struct Case {
        const char* tag;
        bool destroyed;
    };
    for (const Case& c : {Case{"Untagged", false}, Case{"Enemy", false}, Case{"Player", true}}) {
        SCOPED_TRACE(c.tag);
        engine::SceneObject& o = world->create_object(std::string("Target_") + c.tag);
        o.transform().set_position({0, 0, -10});
        auto& sample = o.add_component<Vektra::TargetExample>();
        step();
        ASSERT_TRUE(sample.targetDirectionIndicator);
        // A second reference, held outside the sample, reads as empty once the indicator is
        // destroyed, whatever the sample does with its own field.
        engine::Ref<DirectionIndicator> indicator = sample.targetDirectionIndicator;
        engine::SceneObject& toucher = world->create_object("Toucher");
        toucher.set_tag(c.tag);
        auto& collider = toucher.add_component<engine::SphereCollider>();
        // The trigger callback is called directly, so the case depends on the tag alone and not on
        // the physics finding an overlap.
        sample.on_trigger_enter(collider);
        // One second outlasts the half-second hide clip of the template, so an indicator whose
        // destruction began is gone by now, and one still alive was never told to go.
        step_seconds(1.0);
        EXPECT_EQ(!indicator, c.destroyed);
    }
}

TEST_F(GlueTest, TargetExampleWithoutATemplateDoesNothing) {
    // Empties the slot that the fixture's constructor filled. The sample's request then returns
    // null, and the touch below must cope with having no indicator to destroy.
    reg->directionIndicators[size_t(DirectionIndicatorType::Target)] = nullptr;
    engine::SceneObject& o = world->create_object("Target");
    auto& sample = o.add_component<Vektra::TargetExample>();
    step();
    EXPECT_FALSE(sample.targetDirectionIndicator);
    engine::SceneObject& player = world->create_object("Player2");
    player.set_tag("Player");
    sample.on_trigger_enter(player.add_component<engine::SphereCollider>());
    step();
    // Exactly one line: the request made on the first step logs it, and the player's touch must
    // neither ask again nor fault.
    EXPECT_EQ(logged_count("Cant find DirectionIndicator 'Target' object in DirectionRegister"),
              1u);
    EXPECT_FALSE(logged_fault());
}

// The demonstration scene with the game's prefabs.
class DemoSceneTest : public engine::testing::WorldTest {
protected:
    // The screen is saved in the initialiser, before the body overwrites it. Screen and input are
    // globals shared by the tests in this process, so both are set to a known state before the
    // scene loads and put back in the destructor.
    DemoSceneTest() : saved_(engine::screen()) {
        engine::screen() = {1280, 720};
        platform::input::Input::instance().reset();
        load_scene("IndicatorsDemo");
    }
    ~DemoSceneTest() override {
        platform::input::Input::instance().reset();
        engine::screen() = saved_;
    }
    // Dereferences the instance without a check, so a test should first assert that the scene
    // brought a register.
    std::vector<DirectionIndicatorType> kinds_at(std::string_view path) {
        std::vector<DirectionIndicatorType> kinds;
        if (const auto* list =
                DirectionRegister::Instance()->indicators_of(&object(path).transform()))
            for (const auto& r : *list)
                if (r) kinds.push_back(r->IndicatorType);
        return kinds;
    }
    engine::Screen saved_;
};

TEST_F(DemoSceneTest, EverySampleAndGlueGetsItsIndicator) {
    step(2);
    ASSERT_NE(DirectionRegister::Instance(), nullptr);
    EXPECT_EQ(kinds_at("Tank/Tower"), (std::vector{DirectionIndicatorType::Point}));
    EXPECT_EQ(kinds_at("Target"), (std::vector{DirectionIndicatorType::Target}));
    EXPECT_EQ(kinds_at("Waypoint"), (std::vector{DirectionIndicatorType::HideWaypoint}));
    EXPECT_EQ(kinds_at("Objective"), (std::vector{DirectionIndicatorType::Waypoint}));
    EXPECT_EQ(kinds_at("Sniper"), (std::vector{DirectionIndicatorType::Damage}));
    EXPECT_NE(object("Player/Camera").get_component<Vektra::CameraShaker>(), nullptr);
    EXPECT_FALSE(logged_fault());
    EXPECT_FALSE(logged("Cant find DirectionIndicator"));
}

TEST_F(DemoSceneTest, ObjectivesWaypointLabelShowsTheDistanceFromThePlayer) {
    step(2);
    const auto* list =
        DirectionRegister::Instance()->indicators_of(&object("Objective").transform());
    ASSERT_TRUE(list && !list->empty());
    DirectionIndicator& d = *(*list)[0];
    auto* label = d.transform().find("Distance")->object().get_component<engine::Label>();
    float dist = engine::distance(object("Objective").transform().position(),
                                  object("Player").transform().position());
    // Repeats the label's rule on the positions in the scene, half the distance cut to a whole
    // number, so moving objects in the scene does not break the test.
    EXPECT_EQ(label->text, std::to_string(int(dist * 0.5f)) + "M");
}

TEST_F(DemoSceneTest, TankFiresWithinItsRangeAndTheSniperIndicatorGoes) {
    step(2);
    // Taken while the indicator is alive, so that it can be seen to empty later. The sniper's
    // indicator is of the Damage kind, which schedules its own destruction and needs no call from
    // here.
    engine::Ref<DirectionIndicator> sniper =
        (*DirectionRegister::Instance()->indicators_of(&object("Sniper").transform()))[0];
    // _range 12: every frame's draw is at most 11 seconds.
    step_seconds(11.5);
    EXPECT_LT(component<Vektra::TankExample>("Tank").timeToShoot, 11.5f);
    EXPECT_FALSE(sniper);
    EXPECT_FALSE(logged_fault());
}

TEST_F(DemoSceneTest, PlayerControllerLooksAndResets) {
    auto& input = platform::input::Input::instance();
    step();
    EXPECT_TRUE(input.cursor_locked);
    EXPECT_FALSE(input.cursor_visible);
    engine::Transform& player = object("Player").transform();
    player.set_position({10, 0, 10});
    // Both axes and the key are set before a single step, so one frame handles look and reset
    // together. The reset must leave the new yaw of 30 in place.
    input.set_axis(platform::input::Axis::MouseX, 30);
    input.set_axis(platform::input::Axis::MouseY, -100);  // pitch +100, applied clamped to 60
    input.key_event(platform::input::Key::R, true);
    step();
    input.set_axis(platform::input::Axis::MouseX, 0);
    input.set_axis(platform::input::Axis::MouseY, 0);
    EXPECT_NEAR(player.euler_angles().y, 30, 1e-3);
    // Yaw turns the player while pitch turns only the camera below it, so the two are read from
    // different transforms.
    EXPECT_NEAR(object("Player/Camera").transform().euler_angles().x, 60, 1e-3);
    // The R press takes the player from (10, 0, 10) to x 3 and z 0.
    EXPECT_NEAR(player.position().x, 3, 0.05);
    EXPECT_NEAR(player.position().z, 0, 0.05);
}

}  // namespace
}  // namespace indicator_tests
