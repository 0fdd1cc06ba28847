#pragma once
// UI_Custom: the gameplay scene's interface. It brings the selected level and
// its map into play, shows the coins, opens and closes the pause dialog and the
// level-complete and level-failed panels, shows the reload indicator, and serves
// the leave-the-level buttons with their alternating advertisements.
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/label.h"

namespace game {

class UI_Custom : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> GP_Buttons;
    engine::Ref<engine::SceneObject> LevelComplete;
    engine::Ref<engine::SceneObject> LevelFailed;
    engine::Ref<engine::SceneObject> PauseDailoug;
    static engine::Ref<UI_Custom> _instance;
    std::vector<engine::Ref<engine::SceneObject>> levels;
    int selectedLevelPrefs = 0;
    int unlockedLevelPrefs = 0;
    engine::Ref<engine::Label> cointxt;
    engine::Ref<engine::SceneObject> dust1mode, dust2mode, kvitalymode, kvofficemode;
    engine::Ref<engine::SceneObject> dust1map, dust2map, kvitalymap, kvofficemap;
    static int BackFromGameplay;
    engine::Ref<engine::SceneObject> UIconvas;
    engine::Ref<engine::SceneObject> reloadingbox;
    // The level-failed panel's reason lines (optional): one shows when the
    // panel opens, the bomb's once `bomb_went_off` was called, else the killed one.
    engine::Ref<engine::SceneObject> failedKilled, failedBomb;

    void on_created() override;
    void on_before_first_frame() override;
    void on_frame() override;

    void hide_GPbuttons();
    void show_GPbuttons();
    void reloadingstart();
    void show_levelComplete();
    void hide_levelComplete();
    void show_levelFailed();
    void hide_levelFailed();
    // The level fails because the bomb went off (the bomb camera calls it just
    // before it opens the level-failed panel).
    void bomb_went_off() { bomb_went_off_ = true; }
    void home();
    void restart();
    void next();
    void pauseGameplay();
    void resume();
    void Rewardedads();
    void CompleteMethod(bool completed);
    // What CompleteMethod does; it needs no live interface.
    static void award_video_coins(bool completed);

    engine::Sequence reloadoff();

private:
    void select_mode_objects();
    void show_level_map(int level);
    void show_fail_reason();
    std::string coin_text_;  // reused every frame
    bool bomb_went_off_ = false;
};

}  // namespace game
