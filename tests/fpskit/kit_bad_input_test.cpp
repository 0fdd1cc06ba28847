// Scene faults around the kit's seam: an unassigned camera, label or face is a
// fault line at the step that needs it, and the game goes on.
#include "engine/ui/label.h"
#include "game/game_fixture.h"
#include "game/kit/ammo_bullets.h"
#include "platform/fpskit/input/fps_input.h"

namespace fpskit {
namespace {

class KitBadInputTest : public game::testing::GameTest {};

TEST_F(KitBadInputTest, AnInputWithoutItsCameraFaultsEveryFrameAndStillReadsThePlayer) {
    load_text(R"({"objects": [
      {"name": "Player", "components": [{"type": "FpsInput", "fields": {"range": 500}}]},
      {"name": "M4NEW"}]})");
    auto& input = component<FpsInput>("Player");
    input.injected.state.move = {0, 1};
    input.injected.frames = -1;
    step(3);
    EXPECT_TRUE(logged("Fault in FpsInput"));
    EXPECT_TRUE(logged("the reference FpsInput.mainCamera is unassigned"));
    // The player's inputs came through before the ray's step.
    EXPECT_FLOAT_EQ(input.current().move.y, 1.0f);
    EXPECT_FALSE(input.current().fire_held);
}

TEST_F(KitBadInputTest, AnAmmoMirrorWithoutItsLabelFaultsOnceTheKitPublishes) {
    game::AmmoBullets::BulletCounter.reset();
    load_text(R"({"objects": [{"name": "Ammo", "components": [{"type": "AmmoBullets"}]}]})");
    step(2);
    EXPECT_FALSE(logged_fault());  // nothing to show yet
    game::AmmoBullets::BulletCounter = "Ammo : 30 / 90";
    step(2);
    EXPECT_TRUE(logged("Fault in AmmoBullets"));
    game::AmmoBullets::BulletCounter.reset();
}

}  // namespace
}  // namespace fpskit
