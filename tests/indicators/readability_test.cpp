// Indicators that stay readable: distance labels upright and at their own size
// whatever their arrow does, and markers that fade over the crosshair.
#include <gtest/gtest.h>

#include "engine/data/scenes.h"
#include "engine/ui/canvas_group.h"
#include "indicator_fixture.h"
#include "indicators/centre_fade.h"
#include "indicators/screen_upright.h"

namespace indicator_tests {
namespace {

using engine::Vec3;

class UprightLabelTest : public IndicatorTest {
protected:
    // Uses the game's prefab because the label's ScreenUpright component and its offset come from
    // there.
    UprightLabelTest() {
        reg->directionIndicators[size_t(DirectionIndicatorType::Waypoint)] =
            &engine::scenes(*world).prefab("DirectionIndicator_Waypoint");
    }
    static engine::Transform& label_of(DirectionIndicator& d) { return *d.transform().find("Distance"); }
};

TEST_F(UprightLabelTest, TheDistanceLabelStaysUprightBelowItsArrowAtItsOwnSize) {
    struct Case {
        const char* what;
        Vec3 target;
        float arrow_scale;
    };
    const Case cases[] = {
        {"on screen: the arrow points down at the target", {0, 0, 20}, 1},
        {"off screen to the right: the arrow points right", {30, 0, 5}, 1},
        {"behind: the arrow points down the border", {0, -5, -20}, 1},
        {"a shrunken arrow", {0, 0, 20}, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Transform& target = make_target("T", c.target);
        DirectionIndicator* d = create(target, DirectionIndicatorType::Waypoint);
        ASSERT_NE(d, nullptr);
        // A child's overall scale includes its parent's, so under an arrow at 0.4 the label must
        // carry a scale of 2.5 of its own to come out at 1.
        d->transform().set_local_scale({c.arrow_scale, c.arrow_scale, c.arrow_scale});
        step(2);
        engine::Transform& label = label_of(*d);
        Vec3 up = label.rotation() * Vec3::up();
        EXPECT_NEAR(up.x, 0, 1e-4f);
        EXPECT_NEAR(up.y, 1, 1e-4f);
        Vec3 s = label.lossy_scale();
        EXPECT_NEAR(s.x, 1, 1e-4f);
        EXPECT_NEAR(s.y, 1, 1e-4f);
        Vec3 arrow = d->transform().position(), at = label.position();
        EXPECT_NEAR(at.x - arrow.x, 0, 0.01f);
        // Below the arrow by the prefab's offset, in screen pixels.
        float below = label.object().get_component<Vektra::ScreenUpright>()->offset.y;
        // Makes sure the prefab's offset really is more than ten pixels downwards. With an offset
        // of zero, the comparison below would pass with the label lying on its arrow.
        EXPECT_LT(below, -10);
        EXPECT_NEAR(at.y - arrow.y, below, 0.01f);
        d->DestroyIndicator();
        step(60);
    }
}

TEST(CentreFadeAlpha, RampsFromTheFloorNearTheCentreToFullBeyondTheOuterRadius) {
    Vektra::CentreFade fade;
    fade.inner_radius = 40;
    fade.outer_radius = 140;
    fade.min_alpha = 0.2f;
    struct Case {
        float distance, alpha;
    };
    // Between the radii alpha rises in a straight line: 90 is halfway from 40 to 140, so it gives
    // 0.2 + 0.5 * 0.8 = 0.6.
    const Case cases[] = {{0, 0.2f}, {40, 0.2f}, {90, 0.6f}, {140, 1}, {600, 1}};
    for (const Case& c : cases) EXPECT_NEAR(fade.alpha_at(c.distance), c.alpha, 1e-4f) << c.distance;
    // Equal radii leave a ramp of zero width, which must not end in a division by zero. The
    // distances tested lie one pixel either side of the edge.
    fade.outer_radius = fade.inner_radius;  // a hard edge
    EXPECT_FLOAT_EQ(fade.alpha_at(39), 0.2f);
    EXPECT_FLOAT_EQ(fade.alpha_at(41), 1);
}

TEST_F(IndicatorTest, AMarkerOverTheCrosshairFadesAndOneAwayFromItDoesNot) {
    engine::SceneObject& marker = world->create_object("Marker");
    marker.transform().set_parent(&reg->transform());
    marker.add_component<engine::RectTransform>();
    auto& fade = marker.add_component<Vektra::CentreFade>();
    // The test adds no CanvasGroup itself: adding the CentreFade must have brought one.
    auto* group = marker.get_component<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The screen centre is (640, 360), so this marker is about 5 pixels away, inside the inner
    // radius. The later position, (1000, 600), is about 433 pixels away.
    marker.transform().set_position(Vec3{645, 362, 0});
    step();
    EXPECT_FLOAT_EQ(group->alpha, fade.min_alpha);
    marker.transform().set_position(Vec3{1000, 600, 0});
    step();
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

}  // namespace
}  // namespace indicator_tests
