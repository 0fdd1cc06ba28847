/*
 * Checks the ammunition text on its way from the rifle to two labels. The kit's label builds it
 * from the rifle's counts and publishes it in the shared BulletCounter, and the game's own label
 * copies it from there a frame later at most. The tests therefore step once more before reading
 * the mirror.
 */
#include "engine/ui/label.h"
#include "platform/fpskit/weapons/ammo_label.h"
#include "weapon_fixture.h"

namespace fpskit::testing {
namespace {

class WeaponAmmoLabelTest : public KitTest {
protected:
    const std::string& kit_text() { return component<engine::Label>("Hud/KitAmmo").text; }
    const std::string& mirror_text() { return component<engine::Label>("Hud/AmmoBullets").text; }
};

TEST_F(WeaponAmmoLabelTest, ShowsBothCountsAndTheMirrorFollowsWithinAFrame) {
    start();
    EXPECT_EQ(kit_text(), "Ammo : 30 / 90");
    EXPECT_EQ(game::AmmoBullets::BulletCounter, "Ammo : 30 / 90");
    step();
    EXPECT_EQ(mirror_text(), "Ammo : 30 / 90");

    hold_fire(1);
    EXPECT_EQ(kit_text(), "Ammo : 29 / 90");
    EXPECT_EQ(game::AmmoBullets::BulletCounter, "Ammo : 29 / 90");
    step();
    EXPECT_EQ(mirror_text(), "Ammo : 29 / 90");

    // Changed directly, without a shot or a reload, so the label has to notice the count itself.
    rifle->spare = 61;
    step();
    EXPECT_EQ(kit_text(), "Ammo : 29 / 61");
}

TEST_F(WeaponAmmoLabelTest, WithoutMagazinesItShowsTheSpareRoundsOnly) {
    start();
    auto& label = component<AmmoLabel>("Hud/KitAmmo");
    label.show_magazines = false;
    label.set_enabled(false);
    label.set_enabled(true);  // rewritten when enabled
    EXPECT_EQ(kit_text(), "Ammo : 90");
    EXPECT_EQ(game::AmmoBullets::BulletCounter, "Ammo : 90");
}

TEST_F(WeaponAmmoLabelTest, TheMirrorKeepsItsSceneTextUntilTheFirstPublication) {
    // Only the mirror: the kit's label is inactive.
    store("Selected_Level", 1);
    std::string scene = kit_scene();
    load_text(scene);
    object("Hud/KitAmmo").set_active(false);
    // The counter is static and may hold text from an earlier test, which the mirror would copy
    // over its scene text.
    game::AmmoBullets::BulletCounter.reset();
    step(2);
    EXPECT_EQ(mirror_text(), "scene text");
}

}  // namespace
}  // namespace fpskit::testing
