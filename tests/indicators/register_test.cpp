// The register: creation, lookup and reuse, copies from templates, removal by
// the destroy sequence, ClearIndicators, a second register, and the bad input
// of empty, short or indicator-less template lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "indicator_fixture.h"
#include "indicators/camera_shaker.h"
#include "indicators/damage_direction_indicator.h"
#include "indicators/direction_register.h"
#include "indicators/point_direction_indicator.h"

namespace indicator_tests {
namespace {

using engine::Vec3;
using Vektra::CameraShaker;
using Vektra::DamageDirectionIndicator;
using Vektra::PointDirectionIndicator;

// Targets behind the camera keep point markers hidden and still, so these
// tests see only what the register and the lifecycle do.
const Vec3 behind{0, 0, -10};

// Records, at each show of the indicator on its object, whether the register
// already holds that indicator for its target.
class ShowProbe final : public engine::Behaviour {
public:
    // Subscribes as soon as the copy is created, early enough to hear the very first show. The
    // callback keeps raw pointers to the probe and the indicator, which sit on the same object.
    void on_created() override {
        auto* d = get_component<DirectionIndicator>();
        d->ShowDirectionIndicator.subscribe([this, d](bool shown) {
            // Hides come through the same event with false and are left out, so the vector has one
            // entry per show.
            if (!shown) return;
            const auto* list = DirectionRegister::Instance()->indicators_of(d->TargetTransform());
            // Tests only that the target has an entry of some kind. That is enough while the test
            // gives its target a single indicator.
            held_at_show.push_back(list != nullptr);
        });
    }
    std::vector<bool> held_at_show;
};

ENGINE_TYPE(ShowProbe, "ShowProbe") {}

using RegisterTest = engine::testing::WithTypes<IndicatorTest, ShowProbe>;

TEST_F(RegisterTest, FirstRegisterIsTheInstanceNamedAfterItsClassAndSurvivesLoads) {
    ASSERT_NE(reg, nullptr);
    // The scene text calls this object "Register", so the name and the path below prove that the
    // component renamed its object.
    EXPECT_EQ(reg->object().name(), "DirectionRegister");
    EXPECT_TRUE(reg->object().survives_scene_load());
    EXPECT_EQ(reg->object().path(), "Canvas/DirectionRegister");
}

TEST_F(RegisterTest, SecondRegisterDestroysItsOwnObject) {
    engine::SceneObject& second = world->create_object("Another");
    second.add_component<DirectionRegister>();
    EXPECT_EQ(second.name(), "DirectionRegister");
    // The duplicate marks its object for destruction while it is being added, yet the object stays
    // readable until the next step. It has been renamed by then too, so the name cannot tell the
    // two registers apart.
    EXPECT_TRUE(second.destroy_pending());
    step();
    EXPECT_EQ(DirectionRegister::Instance(), reg);
}

TEST_F(RegisterTest, RegisterOfADestroyedObjectCountsAsAbsent) {
    reg->object().destroy();
    // Checked before any step: a register whose object is only waiting to be destroyed must
    // already count as absent. Otherwise a new register would take itself for a duplicate and
    // destroy its own object.
    EXPECT_EQ(DirectionRegister::Instance(), nullptr);
    step();
    auto& r2 = world->create_object("Next").add_component<DirectionRegister>();
    EXPECT_EQ(DirectionRegister::Instance(), &r2);
    EXPECT_FALSE(r2.object().destroy_pending());
}

TEST_F(RegisterTest, SameTargetAndKindReturnsTheSameIndicator) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* first = create(target, DirectionIndicatorType::Point);
    ASSERT_NE(first, nullptr);
    DirectionIndicator* second = create(target, DirectionIndicatorType::Point);
    EXPECT_EQ(first, second);
    // Pointer equality shows that the second request returned the first indicator; the child count
    // shows that no spare copy was made on the way.
    EXPECT_EQ(register_children(), 1);
    EXPECT_EQ(live_indicators(target), 1u);
    EXPECT_EQ(first->TargetTransform(), &target);
    EXPECT_EQ(first->PlayerTransform(), &object("Player").transform());
    EXPECT_EQ(first->PlayerCamera(), camera);
}

TEST_F(RegisterTest, ReuseShowsTheExistingIndicatorAgain) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    std::vector<bool> calls;
    // Subscribed after creation, so the first show is not recorded and the list starts with the
    // hide caused by the target being behind the camera.
    d->ShowDirectionIndicator.subscribe([&](bool shown) { calls.push_back(shown); });
    step();  // the target is behind the camera: the marker hides
    EXPECT_FALSE(d->shown());
    ASSERT_EQ(calls, std::vector<bool>{false});
    // Asking again for an existing pair is also a request to show it: the same pointer comes back,
    // the event fires with true and the show clip plays, even though the target is still behind
    // the camera.
    EXPECT_EQ(create(target, DirectionIndicatorType::Point), d);
    EXPECT_TRUE(d->shown());
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(animation_of(*d).current_clip(), "ShowDiractionIndicator");
}

TEST_F(RegisterTest, FirstShowHappensBeforeThePairIsEntered) {
    auto& templ = make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    // The probe is put on the template, so the copy carries its own probe from its creation. One
    // added to the finished indicator would come too late for the first show.
    templ.object().add_component<ShowProbe>();
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    auto* probe = d->get_component<ShowProbe>();
    ASSERT_NE(probe, nullptr);
    // The indicator is shown while it is being initialised, and the register enters the pair only
    // afterwards. A listener to the first show therefore cannot find the indicator through the
    // register.
    EXPECT_EQ(probe->held_at_show, std::vector<bool>{false});
    step();  // hidden: behind the camera
    create(target, DirectionIndicatorType::Point);
    EXPECT_EQ(probe->held_at_show, (std::vector<bool>{false, true}));
}

TEST_F(RegisterTest, TwoKindsForOneTargetAreKeptInCreationOrder) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    // The kind is the value in IndicatorType, not the class, so one class can serve two slots and
    // still give two separate indicators for a target.
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Waypoint);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* point = create(target, DirectionIndicatorType::Point);
    DirectionIndicator* waypoint = create(target, DirectionIndicatorType::Waypoint);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_NE(point, waypoint);
    const auto* list = reg->indicators_of(&target);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].get(), point);
    EXPECT_EQ((*list)[1].get(), waypoint);
    EXPECT_EQ(register_children(), 2);
}

TEST_F(RegisterTest, CopyIsReparentedUnderTheRegisterKeepingItsLocalValues) {
    auto& templ = make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    templ.transform().set_local_scale({2, 2, 2});
    templ.transform().set_local_euler_angles({0, 0, 30});
    // The register is scaled to one half so that local and world values differ. A reparenting that
    // kept world values would turn the copy's local scale of 2 into 4, with the parents above at
    // scale one.
    reg->transform().set_local_scale({0.5f, 0.5f, 0.5f});
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->transform().parent(), &reg->transform());
    EXPECT_TRUE(engine::approx(d->transform().local_scale(), Vec3{2, 2, 2}));
    EXPECT_TRUE(engine::approx(d->transform().local_rotation(), engine::Quat::euler(0, 0, 30)));
    EXPECT_NE(&d->object(), &templ.object());
}

// Bad input: the kind's template slot is unusable.
struct MissingTemplateCase {
    const char* what;
    // A plain int, so that a value outside the enumeration can be passed as well.
    int kind;
    size_t list_size;  // the template list is cut to this length
    bool destroy_template;
    // The log line names the kind, or gives the bare number when the value has no name.
    const char* name_in_line;
};

TEST_F(RegisterTest, UnusableTemplateSlotLogsTheKindAndGivesNone) {
    // Point has index 6 and Target index 0. A list of six entries ends at index 5, so asking for
    // kind 6 is the nearest step past its end, and an empty list fails even for kind 0.
    const MissingTemplateCase cases[] = {
        {"empty slot", 6, 7, false, "Point"},
        {"destroyed template", 6, 7, true, "Point"},
        {"kind beyond a shorter list", 6, 6, false, "Point"},
        {"kind beyond an empty list", 0, 0, false, "Target"},
        {"value outside the enumeration", 42, 7, false, "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reg->directionIndicators.assign(7, nullptr);
        if (c.destroy_template) {
            // A scene object used as a template, destroyed since.
            engine::SceneObject& gone = world->create_object("Gone");
            gone.add_component<PointDirectionIndicator>();
            reg->directionIndicators[6] = &gone;
            // The step lets the destruction finish, so the slot refers to an object that no longer
            // exists and not to one merely waiting to go. It must be treated like an empty slot.
            gone.destroy();
            step();
        }
        // Cut only after the template was stored, since index 6 needs the full seven entries.
        // Clearing the log next limits the count below to the lines of this one request.
        reg->directionIndicators.resize(c.list_size);
        log.clear();
        engine::Transform& target = make_target(c.what, behind);
        EXPECT_EQ(create(target, DirectionIndicatorType(c.kind)), nullptr);
        std::string line = std::string("Cant find DirectionIndicator '") + c.name_in_line +
                           "' object in DirectionRegister";
        EXPECT_EQ(logged_count(line), 1u) << line;
        EXPECT_EQ(register_children(), 0);
        // A failed request must not leave an empty list behind for its target, so the lookup has
        // to give null.
        EXPECT_EQ(reg->indicators_of(&target), nullptr);
    }
}

TEST_F(RegisterTest, TemplateWithoutAnIndicatorGivesNoneSilentlyAndMakesNoCopy) {
    engine::SceneObject& plain = world->create_template("Plain");
    reg->directionIndicators[size_t(DirectionIndicatorType::Point)] = &plain;
    engine::Transform& target = make_target("Tank", behind);
    // Counted beforehand because a copy made too early could be left among the roots without ever
    // reaching the register, where the child count would miss it.
    size_t roots = world->roots().size();
    log.clear();
    EXPECT_EQ(create(target, DirectionIndicatorType::Point), nullptr);
    // Unlike an empty slot, a template that lacks an indicator gives null without a log line.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(world->roots().size(), roots);
    EXPECT_EQ(register_children(), 0);
}

TEST_F(RegisterTest, TemplateWhoseTypeDiffersFromItsIndexMakesANewIndicatorEachTime) {
    auto& t = make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    // Reuse compares the requested kind with the IndicatorType the indicator carries. The copies
    // here carry Target while the request says Point, so no match is found, a new copy is made
    // each time, and both stay in the target's list.
    t.IndicatorType = DirectionIndicatorType::Target;
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* a = create(target, DirectionIndicatorType::Point);
    DirectionIndicator* b = create(target, DirectionIndicatorType::Point);
    EXPECT_NE(a, b);
    EXPECT_EQ(live_indicators(target), 2u);
}

TEST_F(RegisterTest, DestroySequenceHidesWaitsTheHideClipThenLeavesTheMap) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    int destroy_calls = 0;
    // The register subscribes while it creates the indicator, so its removal runs ahead of this
    // later subscriber, which already finds the pair gone.
    d->DestroyDirectionIndicator.subscribe([&] {
        ++destroy_calls;
        EXPECT_EQ(live_indicators(target), 0u);  // the register's removal ran first
    });
    engine::Ref<DirectionIndicator> ref(d);
    d->DestroyIndicator();
    EXPECT_TRUE(d->sequence_running("DestroyProcess"));
    step();  // the zero delay ends: hidden
    ASSERT_TRUE(ref);
    EXPECT_FALSE(d->shown());
    EXPECT_EQ(animation_of(*d).current_clip(), "HideDiractionIndicator");
    // 0.4 seconds into a hide clip of 0.5 the indicator must still exist, and the register must
    // still hold it. The next 0.2 seconds take it past the end of the clip.
    step_seconds(hide_length - 0.1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(live_indicators(target), 1u);
    step_seconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroy_calls, 1);
    // The target's whole entry goes with its last indicator, so the lookup gives null and not an
    // empty list, and the count of targets falls back to zero.
    EXPECT_EQ(reg->indicators_of(&target), nullptr);
    EXPECT_EQ(reg->target_count(), 0u);
}

TEST_F(RegisterTest, NewIndicatorAfterTheOldOnesDestroySequence) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* old = create(target, DirectionIndicatorType::Point);
    engine::Ref<DirectionIndicator> old_ref(old);
    old->DestroyIndicator();
    // 0.6 seconds cover the half-second hide clip and the frame spent on the zero delay. A request
    // made earlier would revive the old indicator instead of creating a new one.
    step_seconds(hide_length + 0.1);
    ASSERT_FALSE(old_ref);
    DirectionIndicator* fresh = create(target, DirectionIndicatorType::Point);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->shown());
    EXPECT_EQ(live_indicators(target), 1u);
    EXPECT_EQ(register_children(), 1);
}

TEST_F(RegisterTest, ShowIndicatorCancelsAPendingDestroy) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    engine::Ref<DirectionIndicator> ref(d);
    int destroy_calls = 0;
    d->DestroyDirectionIndicator.subscribe([&] { ++destroy_calls; });
    d->DestroyIndicator();
    step();  // hidden, waiting for the hide clip
    ASSERT_TRUE(ref);
    // Showing stops the running sequence at once. If it ran on, the indicator would vanish when
    // the hide clip's time ended, though it had been shown again.
    d->ShowIndicator();
    EXPECT_FALSE(d->sequence_running("DestroyProcess"));
    // Four times the length of the hide clip, so a sequence that was only delayed would have
    // finished and raised the count.
    step_seconds(2.0);
    EXPECT_TRUE(ref);
    EXPECT_EQ(destroy_calls, 0);
    EXPECT_EQ(live_indicators(target), 1u);
}

TEST_F(RegisterTest, RequestForTheSameKindCancelsAPendingDestroy) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    engine::Ref<DirectionIndicator> ref(d);
    d->DestroyIndicator();
    step();
    ASSERT_TRUE(ref);
    // Reuse goes through the same showing, so a new request also rescues an indicator that is
    // already hiding. The caller gets a pointer that stays valid, not one about to be destroyed.
    EXPECT_EQ(create(target, DirectionIndicatorType::Point), d);
    step_seconds(2.0);
    EXPECT_TRUE(ref);
}

TEST_F(RegisterTest, MissingHideClipDestroysWithoutTheWaitAndWarns) {
    // Without the hide clip there is no length to wait for, so the sequence skips that wait and
    // logs a warning.
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point, false);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    engine::Ref<DirectionIndicator> ref(d);
    d->DestroyIndicator();
    step();  // the zero delay still waits one frame
    EXPECT_FALSE(ref);
    EXPECT_TRUE(logged("to time its destruction; destroyed at once"));
    EXPECT_EQ(live_indicators(target), 0u);
}

TEST_F(RegisterTest, ClearIndicatorsEmptiesTheMapAndRemovesEveryChildWithoutCallbacks) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Waypoint);
    engine::Transform& a = make_target("A", behind);
    engine::Transform& b = make_target("B", behind);
    int destroy_calls = 0;
    for (DirectionIndicator* d :
         {create(a, DirectionIndicatorType::Point), create(a, DirectionIndicatorType::Waypoint),
          create(b, DirectionIndicatorType::Point)})
        d->DestroyDirectionIndicator.subscribe([&] { ++destroy_calls; });
    // This request returns the indicator made for b in the loop above, so it adds no child. Three
    // indicators and the plain object make the four children expected below.
    create(b, DirectionIndicatorType::Point)->DestroyIndicator();  // its sequence ends with it
    world->create_object("NotAnIndicator", &reg->transform());
    ASSERT_EQ(register_children(), 4);
    reg->ClearIndicators();
    // The map is empty as soon as the call returns, while the children are counted only after time
    // has passed.
    EXPECT_EQ(reg->target_count(), 0u);
    // Long enough for the destroy sequence begun on b to have reached its callback, had it
    // outlived the clearing. The count of zero shows that it did not.
    step_seconds(1.0);
    EXPECT_EQ(register_children(), 0);
    EXPECT_EQ(destroy_calls, 0);
    EXPECT_NE(create(a, DirectionIndicatorType::Point), nullptr);
    EXPECT_EQ(live_indicators(a), 1u);
}

// The register lasts the run, but what it holds for a scene goes with the scene: as each
// level's scene arrives with its own register, the indicators of the targets that went
// with the scene before are destroyed, so playing level after level piles none up.
TEST_F(RegisterTest, IndicatorsOfAnEarlierSceneGoWhenTheNextSceneArrives) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Waypoint);
    engine::Transform& lasting = make_target("Lasting", behind);
    // This target must stay alive across every load, to show that the cleanup picks out targets
    // that have gone and does not simply clear the register.
    lasting.object().set_survive_scene_load(true);
    create(lasting, DirectionIndicatorType::Waypoint);
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        load_text(R"({"objects": [{"name": "Objective"},
            {"name": "IndicatorCanvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Register", "components": [{"type": "DirectionRegister"}]}]}]})");
        step();
        // The register in the new scene is a duplicate and gives way to the first one, so the
        // instance must not change from level to level.
        ASSERT_EQ(DirectionRegister::Instance(), reg);
        create(object("Objective").transform(), DirectionIndicatorType::Waypoint);
        step();
        // Without the cleanup one indicator would be left over per level, and the eighth pass
        // would find nine children instead of two.
        EXPECT_EQ(register_children(), 2);  // the lasting target's and this scene's
        EXPECT_EQ(reg->target_count(), 2u);
    }
    EXPECT_EQ(live_indicators(lasting), 1u);
}

TEST_F(RegisterTest, IndicatorDestroyedByOtherMeansIsNotReused) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("Tank", behind);
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    // Destroying the object directly bypasses the destroy sequence, and with it the removal that
    // the sequence brings about, so a dead reference may remain in the target's list.
    d->object().destroy();
    step();
    DirectionIndicator* fresh = create(target, DirectionIndicatorType::Point);
    ASSERT_NE(fresh, nullptr);
    // Checks the full size and not just the live entries: the dead reference must have been
    // dropped, not merely skipped.
    EXPECT_EQ(reg->indicators_of(&target)->size(), 1u);
}

// The damage kind schedules its own destruction while the register initialises
// it, before the pair is entered: the removal must still find the pair.
TEST_F(RegisterTest, DamageIndicatorWithNoDelayIsStillRemovedFromTheMap) {
    auto& t = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage);
    // A delay of zero is the tightest case for the order described above. The pair must be present
    // right after creation and gone once the hide clip has run.
    t._timeToDestroy = 0;
    engine::Transform& target = make_target("Sniper", {10, 0, 0});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Damage);
    engine::Ref<DirectionIndicator> ref(d);
    EXPECT_EQ(live_indicators(target), 1u);
    step_seconds(hide_length + 0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(reg->indicators_of(&target), nullptr);
}

TEST_F(RegisterTest, DamageRequestedAgainRestartsShakeAndDelay) {
    auto& t = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage);
    // The delay of 1 second and the shake of 0.5 are chosen so that a second request at 0.8 falls
    // after the first shake but before the first delay ends.
    t._timeToDestroy = 1.0f;
    t._duration = 0.5f;
    t._magnitude = 0.2f;
    t.isShakeCamera = true;
    engine::Transform& target = make_target("Sniper", {10, 0, 0});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Damage);
    engine::Ref<DirectionIndicator> ref(d);
    // The fixture puts no shaker on the camera: creating the indicator added it.
    auto* shaker = camera->get_component<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    step_seconds(0.8);  // the first shake is over, the first delay nearly
    EXPECT_FALSE(shaker->shaking());
    EXPECT_EQ(create(target, DirectionIndicatorType::Damage), d);
    EXPECT_TRUE(shaker->shaking());
    EXPECT_FLOAT_EQ(shaker->time_left(), 0.5f);
    // The time is now 1.7 seconds. The first delay would have ended at 1.0, while the one
    // restarted at 0.8 runs until 1.8, so the indicator must still be shown.
    step_seconds(0.9);  // past the first delay, short of the second
    ASSERT_TRUE(ref);
    EXPECT_TRUE(d->shown());
    // At 1.9 seconds the restarted delay has passed, but the hide clip has only begun, so the
    // indicator is hidden and still exists.
    step_seconds(0.2);  // the second delay is over: hiding
    ASSERT_TRUE(ref);
    EXPECT_FALSE(d->shown());
    step_seconds(hide_length + 0.05);
    EXPECT_FALSE(ref);
    std::vector<CameraShaker*> shakers;
    camera->object().get_components(shakers);
    // The second request must restart the shaker already on the camera and not add another one
    // beside it.
    EXPECT_EQ(shakers.size(), 1u);
}

}  // namespace
}  // namespace indicator_tests
