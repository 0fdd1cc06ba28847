// The game's side of the shooter kit's seam: the autofire switch, the ammo label
// mirror and the hook calls the kit makes.
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "game/kit/ammo_bullets.h"
#include "game/kit/kit_hooks.h"
#include "game/kit/player_pref.h"
#include "game_fixture.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "mission_scene.h"

namespace game::testing {
namespace {

using platform::sound::SoundManager;

// The switch, range and counter this fixture resets are static members, so they outlive a scene
// and a test. Whatever a test leaves in them would be the next one's starting state without the
// constructor.
class KitSeamTest : public GameTest {
protected:
    // Autofire starts off so that a test finding it on knows that creating a PlayerPref did it. An
    // empty BulletCounter stands for a kit that has published nothing yet.
    KitSeamTest() {
        PlayerPref::AutoFire = false;
        PlayerPref::Range_AutoFire = 500;
        AmmoBullets::BulletCounter.reset();
    }
    // The level is stored before the load and one frame is stepped before the handler is taken. A
    // test that skips this call has a null handler and must not use it.
    void start_mission() {
        store("Selected_Level", 1);
        load_text(mission_scene(4, 8));
        step();
        handler = &component<LevelHandler>("Mission");
    }
    size_t sounds(const char* clip) { return SoundManager::instance().recording()->count(clip); }
    LevelHandler* handler = nullptr;
};

TEST_F(KitSeamTest, ThePlayerPrefTurnsAutofireOnWhenCreatedAndItsButtonsSwapTheFaces) {
    load_text(R"({"objects": [
      {"name": "On", "active": false}, {"name": "Off"},
      {"name": "Toggle", "components": [{"type": "PlayerPref", "fields": {"toggleon": "On", "toggleoff": "Off"}}]}]})");
    // The constructor set this to false and no button has been pressed, so the creation of the
    // component turned it on.
    EXPECT_TRUE(PlayerPref::AutoFire);
    // The faces keep their scene state at load.
    EXPECT_FALSE(object("On").active_self());
    EXPECT_TRUE(object("Off").active_self());
    auto& pref = component<PlayerPref>("Toggle");
    pref.autofireoffbtn();
    EXPECT_FALSE(PlayerPref::AutoFire);
    EXPECT_FALSE(object("On").active_self());
    EXPECT_TRUE(object("Off").active_self());
    pref.autofireonbtn();
    EXPECT_TRUE(PlayerPref::AutoFire);
    EXPECT_TRUE(object("On").active_self());
    EXPECT_FALSE(object("Off").active_self());
    // One clip for each of the two button calls; turning autofire on at creation plays none.
    EXPECT_EQ(sounds("Button"), 2u);
}

TEST_F(KitSeamTest, AToggleWithoutItsFacesFaultsAndTheGameGoesOn) {
    load_text(R"({"objects": [{"name": "Toggle", "components": [{"type": "PlayerPref"}]}]})");
    // guarded() catches the fault of the unassigned face and logs it under the component's name,
    // so the test itself runs on to the checks below.
    world->guarded(component<PlayerPref>("Toggle"), "autofireoffbtn",
                   [&] { component<PlayerPref>("Toggle").autofireoffbtn(); });
    EXPECT_TRUE(logged("Fault in PlayerPref"));
    EXPECT_TRUE(PlayerPref::AutoFire);  // the call ended at the missing face
    step();
}

TEST_F(KitSeamTest, TheAmmoLabelKeepsItsSceneTextUntilTheKitPublishesThenMirrorsIt) {
    load_text(R"({"objects": [{"name": "Ammo", "components": [
      {"type": "Label", "fields": {"text": "Ammo"}}, {"type": "AmmoBullets", "fields": {"txt": "Ammo"}}]}]})");
    // Several frames pass with an empty counter, which shows that the mirror leaves the label
    // alone instead of blanking it.
    step(3);
    EXPECT_EQ(component<engine::Label>("Ammo").text, "Ammo");
    // The hook fills the counter at once, but the label is copied from it by a frame; hence the
    // step between the two checks.
    fpskit::kit_hooks().ammo_text_changed("Ammo : 30 / 90");
    EXPECT_EQ(*AmmoBullets::BulletCounter, "Ammo : 30 / 90");
    step();
    EXPECT_EQ(component<engine::Label>("Ammo").text, "Ammo : 30 / 90");
}

TEST_F(KitSeamTest, TheKillCameraTestDrawsOnlyAtPackCounterFour) {
    start_mission();
    struct Case {
        int pack_counter;
        bool by_player;
        float chance;
        bool due;
        bool draws;
    };
    // A chance of 1 makes the draw succeed, so `due` depends on the other conditions alone. The
    // second row matters most: at counter 4 a death not caused by the player still uses up a
    // random number, though no kill camera is due.
    const Case cases[] = {
        {4, true, 1.0f, true, true},   {4, false, 1.0f, false, true}, {3, true, 1.0f, false, false},
        {0, true, 1.0f, false, false}, {5, true, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        handler->pack_counter = c.pack_counter;
        // A draw is detected by its effect on the shared generator. Both generators start from
        // seed 7; if the hook drew nothing, the shared one still yields the same first value as
        // the fresh one, and if it drew, it is already one value further on.
        engine::random().seed(7);
        uint32_t untouched = engine::Random(7).next_u32();
        EXPECT_EQ(fpskit::kit_hooks().character_died(c.by_player, c.chance), c.due) << c.pack_counter;
        EXPECT_EQ(engine::random().next_u32() != untouched, c.draws) << c.pack_counter;
    }
}

TEST_F(KitSeamTest, WithoutTheMissionControllerAndInterfaceTheHooksDoNothing) {
    // Both instances are cleared because the hooks reach the mission through one and the reloading
    // panel through the other.
    LevelHandler::_instance = nullptr;
    UI_Custom::_instance = nullptr;
    EXPECT_FALSE(fpskit::kit_hooks().character_died(true, 1.0f));
    fpskit::kit_hooks().player_died();
    fpskit::kit_hooks().restart_chosen();
    fpskit::kit_hooks().reload_attempted();
    EXPECT_FALSE(logged("Wafaat pa gaya Player :P"));
    EXPECT_FALSE(logged_fault());
}

TEST_F(KitSeamTest, DeathRestartAndReloadReachTheMissionLayer) {
    start_mission();
    // This hook writes only its own line. The mission's line comes from player_died, and
    // restart_chosen takes the same path, which is why its count goes from 1 to 2.
    fpskit::kit_hooks().player_death_logged();
    fpskit::kit_hooks().player_died();
    EXPECT_EQ(logged_count("Player Is Dead Hahahha"), 1u);
    EXPECT_EQ(logged_count("Wafaat pa gaya Player :P"), 1u);
    fpskit::kit_hooks().restart_chosen();
    EXPECT_EQ(logged_count("Wafaat pa gaya Player :P"), 2u);
    fpskit::kit_hooks().reload_attempted();
    EXPECT_TRUE(object("Canvas/Reloading").active_self());
}

TEST_F(KitSeamTest, TheAutofireRayNeedsABodyTheRangeTheSwitchAndTheRifle) {
    // The eye is at the origin looking along z, with the body's centre 5 units ahead. The wall at
    // (3, 5) lies at atan(3/5), about 31 degrees, so the last case's yaw of 31 turns the ray from
    // the tagged body to the untagged wall.
    load_text(R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Body", "tag": "Flesh", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}]},
      {"name": "Knife", "active": false}, {"name": "M4NEW"}]})");
    auto& eye = component<engine::Camera>("Eye");
    struct Case {
        bool knife, rifle, autofire;
        int range;
        float yaw;
        bool fires;
    };
    const Case cases[] = {
        {false, true, true, 500, 0, true},   // rifle out, on a body
        {true, false, true, 500, 0, false},  // knife out
        {true, true, true, 500, 0, true},    // both active: the rifle wins
        {false, true, true, 0, 0, false},    // no reach
        {false, true, true, 4, 0, false},    // too short
        {false, true, false, 500, 0, false},  // switch off
        {false, true, true, 500, 31, false},  // on a wall, not a body
    };
    for (const Case& c : cases) {
        object("Knife").set_active(c.knife);
        object("M4NEW").set_active(c.rifle);
        PlayerPref::AutoFire = c.autofire;
        eye.transform().set_euler_angles({0, c.yaw, 0});
        // No frame runs in this test, so the physics has to be brought up to date by hand before a
        // ray is cast.
        world->service<engine::Physics>().sync_transforms();
        // The two hooks work as a pair: begin stores the range and reports whether the weapon
        // rules autofire out, and its answer is handed to autofire_fires. It is true only with the
        // knife active and the rifle not.
        bool off = fpskit::kit_hooks().autofire_begin(*world, c.range);
        EXPECT_EQ(off, c.knife && !c.rifle);
        EXPECT_EQ(PlayerPref::Range_AutoFire, c.range);
        EXPECT_EQ(fpskit::kit_hooks().autofire_fires(*world, eye, off), c.fires)
            << c.knife << c.rifle << c.autofire << " " << c.range << " " << c.yaw;
    }
}

}  // namespace
}  // namespace game::testing
