// The crosshair's four ticks open with the rifle's spread, within their bounds.
#include <algorithm>

#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "platform/fpskit/weapons/crosshair.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class CrosshairTest : public KitTest {
protected:
    // Builds a cross in the fixture's HUD, as four ticks under one holder, and wires it to the
    // fixture's rifle and eye camera.
    void SetUp() override {
        start();
        engine::SceneObject& holder = object("Hud/Crosshair");
        engine::RectTransform* ticks[4];
        const char* names[4] = {"Top", "Bottom", "Left", "Right"};
        for (int k = 0; k < 4; ++k) {
            engine::SceneObject& t = world->create_object(names[k]);
            t.transform().set_parent(&holder.transform());
            ticks[k] = &t.add_component<engine::RectTransform>();
            // The first two ticks stand upright and the other two lie flat, each 8 long. Half of
            // that is the 4 added to the gap in the position checks.
            ticks[k]->size_delta = k < 2 ? engine::Vec2{2, 8} : engine::Vec2{8, 2};
        }
        // The holder is inactive while the component is added and filled in, so the crosshair
        // first becomes active with its weapon, camera and ticks all set.
        holder.set_active(false);
        cross = &holder.add_component<Crosshair>();
        cross->weapon = rifle;
        cross->camera = object("Shooter/Eye").get_component<engine::Camera>();
        cross->top = ticks[0];
        cross->bottom = ticks[1];
        cross->left = ticks[2];
        cross->right = ticks[3];
        holder.set_active(true);
        std::copy(ticks, ticks + 4, tick);
    }
    float fov() { return cross->camera->effective_field_of_view(); }

    Crosshair* cross = nullptr;
    engine::RectTransform* tick[4] = {};
};

// The values follow height / 2 * tan(spread) / tan(fov / 2), with the spread as the cone's half
// angle. For 2 degrees at 60 and 720 that is 360 * 0.0349 / 0.5774 = 21.77; a wider view lowers it
// and a taller screen raises it.
TEST(CrosshairSpread, PixelsFollowTheConeOnTheScreen) {
    struct Case {
        float spread, fov, height, pixels;
    };
    const Case cases[] = {
        {0, 60, 720, 0},
        {30, 60, 720, 360},  // the cone's edge at the screen's top edge
        {2, 60, 720, 21.77f},
        {2, 90, 720, 12.57f},
        {2, 60, 1080, 32.66f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Crosshair::spread_pixels(c.spread, c.fov, c.height), c.pixels, 0.05f)
            << c.spread << " deg at " << c.fov << " deg, " << c.height << " px";
}

TEST_F(CrosshairTest, TicksSitAtTheGapAndOpenWithTheSpread) {
    step(2);
    EXPECT_FLOAT_EQ(cross->gap(), cross->min_gap);  // the fixture's rifle has no spread
    // Positions are those of the ticks' centres, so the inner end sits at the gap and the centre 4
    // further out; bottom and left are negative.
    EXPECT_FLOAT_EQ(tick[0]->anchored_position.y, cross->min_gap + 4);
    EXPECT_FLOAT_EQ(tick[1]->anchored_position.y, -(cross->min_gap + 4));
    EXPECT_FLOAT_EQ(tick[2]->anchored_position.x, -(cross->min_gap + 4));
    EXPECT_FLOAT_EQ(tick[3]->anchored_position.x, cross->min_gap + 4);
    EXPECT_FLOAT_EQ(tick[0]->anchored_position.x, 0);

    rifle->base_spread = 2;
    // The gap eases towards its target, so it gets 60 frames to arrive and is then compared with a
    // small tolerance.
    step(60);
    float want = cross->min_gap + Crosshair::spread_pixels(2, fov(), float(engine::screen().height));
    EXPECT_NEAR(cross->gap(), want, 0.06f);
    EXPECT_NEAR(tick[3]->anchored_position.x, want + 4, 0.06f);

    rifle->base_spread = 25;  // wider than the cross opens
    step(60);
    EXPECT_FLOAT_EQ(cross->gap(), cross->max_gap);
}

TEST_F(CrosshairTest, ItEasesOpenRatherThanJumping) {
    step(2);
    rifle->base_spread = 3;
    // One frame only: the gap must have left the minimum without having reached the target.
    step();
    EXPECT_GT(cross->gap(), cross->min_gap);
    EXPECT_LT(cross->gap(), cross->target_gap());
}

TEST_F(CrosshairTest, WithTheRiflePutAwayItClosesToTheMinimum) {
    rifle->base_spread = 3;
    step(60);
    EXPECT_GT(cross->gap(), cross->min_gap);
    object("Shooter/Eye/M4NEW").set_active(false);
    // The rifle keeps its spread of 3 while inactive, so the closing comes from its being put away
    // and not from a smaller spread.
    step(60);
    EXPECT_FLOAT_EQ(cross->gap(), cross->min_gap);
}

}  // namespace
}  // namespace fpskit::testing
