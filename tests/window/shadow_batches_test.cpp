// The still shadow casters merged by ground cells: a caster joins after a few
// frames in one pose, leaves when it moves or is no longer added, and the
// cell's triangles are the members' in world space.
#include "app/window/shadow_batches.h"

#include <gtest/gtest.h>

#include "app/window/offscreen_target.h"
#include "tests/support/fixture.h"

namespace {

using app::window::ShadowBatches;
using engine::MeshRenderer;
using engine::Vec3;

class ShadowBatchesTest : public engine::testing::WorldTest {
protected:
    MeshRenderer& caster(const char* name, Vec3 at) {
        engine::SceneObject& o = world->create_object(name);
        o.transform().set_position(at);
        return o.add_component<MeshRenderer>();
    }
    // One frame's pass over `casters`; how many of them drew on their own.
    int frame(std::initializer_list<MeshRenderer*> casters) {
        batches.begin_frame();
        int alone = 0;
        for (MeshRenderer* m : casters)
            if (!batches.add(*m, m->transform().local_to_world())) ++alone;
        batches.end_frame();
        return alone;
    }
    size_t triangles() const {
        size_t n = 0;
        for (const ShadowBatches::Cell& c : batches.cells()) n += c.indices.size() / 3;
        return n;
    }
    ShadowBatches batches;
};

TEST_F(ShadowBatchesTest, StillCastersJoinTheirCellAfterAFewFrames) {
    MeshRenderer& a = caster("A", {1, 0, 1});
    MeshRenderer& b = caster("B", {3, 0, 2});     // the same cell
    MeshRenderer& c = caster("C", {100, 0, 1});   // another
    for (int f = 1; f < ShadowBatches::still_frames; ++f) EXPECT_EQ(frame({&a, &b, &c}), 3);
    EXPECT_EQ(frame({&a, &b, &c}), 0);
    EXPECT_EQ(batches.batched(), 3u);
    EXPECT_EQ(triangles(), 3u * 12u);  // three boxes
    // The cell's triangles stand where the boxes do (unit boxes around their positions).
    bool found = false;
    for (const ShadowBatches::Cell& cell : batches.cells())
        if (cell.members.size() == 2) {
            found = true;
            EXPECT_TRUE(engine::approx(cell.bounds.min(), {0.5f, -0.5f, 0.5f}, 1e-5f));
            EXPECT_TRUE(engine::approx(cell.bounds.max(), {3.5f, 0.5f, 2.5f}, 1e-5f));
        }
    EXPECT_TRUE(found);
}

TEST_F(ShadowBatchesTest, ACasterLongerThanACellStaysOnItsOwn) {
    MeshRenderer& wall = caster("Wall", {0, 0, 0});
    wall.transform().set_local_scale({ShadowBatches::cell_size * 2, 3, 0.5f});
    for (int f = 0; f < 2 * ShadowBatches::still_frames; ++f) EXPECT_EQ(frame({&wall}), 1);
    EXPECT_EQ(batches.batched(), 0u);
}

TEST_F(ShadowBatchesTest, AMoverLeavesItsCellAndOneNotAddedIsForgotten) {
    MeshRenderer& a = caster("A", {1, 0, 1});
    MeshRenderer& b = caster("B", {3, 0, 2});
    for (int f = 0; f < ShadowBatches::still_frames; ++f) frame({&a, &b});
    ASSERT_EQ(batches.batched(), 2u);
    a.transform().set_position({1, 1, 1});
    EXPECT_EQ(frame({&a, &b}), 1);  // draws on its own while it moves
    EXPECT_EQ(batches.batched(), 1u);
    EXPECT_EQ(triangles(), 12u);
    frame({&a});  // b hidden or gone
    EXPECT_EQ(batches.batched(), 0u);
    EXPECT_EQ(triangles(), 0u);
    // Back again, it waits its frames like a newcomer.
    EXPECT_EQ(frame({&a, &b}), 2);
}

TEST(RenderScale, ScaledSidesKeepAPixelAndTheFullSizeAtOne) {
    struct Case {
        int side;
        float scale;
        int scaled;
    };
    for (Case c : {Case{1280, 1.0f, 1280}, Case{1280, 0.8f, 1024}, Case{720, 0.65f, 468},
                   Case{3, 0.1f, 1}, Case{720, 1.5f, 720}})
        EXPECT_EQ(app::window::scaled_side(c.side, c.scale), c.scaled) << c.side << " " << c.scale;
}

}  // namespace
