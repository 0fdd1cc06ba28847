// The kit's table of hooks before the game fills it: every call does nothing
// and answers no, as the game's calls do without a live mission controller.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

using KitHooksTest = engine::testing::WorldTest;

TEST_F(KitHooksTest, TheDefaultsDoNothingAndAnswerNo) {
    const KitHooks defaults;
    for (bool by_player : {false, true})
        for (float chance : {0.0f, 1.0f}) EXPECT_FALSE(defaults.character_died(by_player, chance));
    defaults.player_death_logged();
    defaults.player_died();
    defaults.restart_chosen();
    defaults.reload_attempted();
    defaults.ammo_text_changed("Ammo : 30 / 90");
    EXPECT_FALSE(defaults.autofire_begin(*world, 500));
    auto& eye = world->create_object("Eye").add_component<engine::Camera>();
    EXPECT_FALSE(defaults.autofire_fires(*world, eye, false));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace fpskit
