// What the panels show beyond opening and closing: the failed panel's reason,
// and the level's briefing stepping aside while any panel is open.
#include <functional>

#include "engine/ui/canvas_group.h"
#include "game/ui/hidden_under_panels.h"
#include "game/ui/ui_custom.h"
#include "game_fixture.h"
#include "mission_scene.h"

namespace game::testing {
namespace {

// Adds to the mission scene what these tests need: two reason lines under the failed panel, wired
// into UI_Custom by hand, and a briefing object carrying HiddenUnderPanels. The closing step lets
// the new component run a frame before a test begins.
class PanelLookTest : public GameTest {
protected:
    void SetUp() override {
        store("Selected_Level", 1);
        load_text(mission_scene(1, 2));
        step();
        ui = &component<UI_Custom>("Mission");
        engine::SceneObject& failed = object("Canvas/LevelFailed");
        for (const char* name : {"Killed", "BombWentOff"}) {
            engine::SceneObject& line = world->create_object(name);
            line.transform().set_parent(&failed.transform());
            // Both lines start inactive, so one found active was switched on by the panel code.
            line.set_active(false);
        }
        ui->failedKilled = &object("Canvas/LevelFailed/Killed");
        ui->failedBomb = &object("Canvas/LevelFailed/BombWentOff");
        engine::SceneObject& briefing = world->create_object("Briefing");
        hider = &briefing.add_component<HiddenUnderPanels>();
        group = briefing.get_component<engine::CanvasGroup>();
        step();
    }
    bool active(const std::string& path) { return object(path).active_in_hierarchy(); }

    UI_Custom* ui = nullptr;
    HiddenUnderPanels* hider = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(PanelLookTest, TheFailedPanelSaysWhyTheLevelFailed) {
    ui->show_levelFailed();
    EXPECT_TRUE(active("Canvas/LevelFailed/Killed"));
    EXPECT_FALSE(active("Canvas/LevelFailed/BombWentOff"));
    ui->hide_levelFailed();

    // The reason has to be reported before the panel opens; without it the failure counts as being
    // killed.
    ui->bomb_went_off();
    ui->show_levelFailed();
    EXPECT_FALSE(active("Canvas/LevelFailed/Killed"));
    EXPECT_TRUE(active("Canvas/LevelFailed/BombWentOff"));
}

TEST_F(PanelLookTest, TheBriefingHidesWhileAnyPanelIsOpen) {
    // The fixture adds no CanvasGroup itself, so this shows that it came with HiddenUnderPanels,
    // and stops the test before a null group is read.
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    UI_Custom& panels = *ui;
    struct Case {
        const char* what;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"level complete", [&] { panels.show_levelComplete(); }, [&] { panels.hide_levelComplete(); }},
        {"level failed", [&] { panels.show_levelFailed(); }, [&] { panels.hide_levelFailed(); }},
        {"paused", [&] { panels.pauseGameplay(); }, [&] { panels.resume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        // The alpha is checked a frame after each change, giving the component time to notice the
        // panel. Closing must bring it back to 1 before the next case.
        step();
        EXPECT_TRUE(HiddenUnderPanels::panel_open());
        EXPECT_FLOAT_EQ(group->alpha, 0);
        c.close();
        step();
        EXPECT_FLOAT_EQ(group->alpha, 1);
    }
}

}  // namespace
}  // namespace game::testing
