#pragma once
// Main_Menu: the menu scene's behaviour. The loading image on the first entry
// of a run, then the force selection, the two level menus, the level buttons
// up to the unlock count, and the start of a level or of a map mode.
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class Main_Menu : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> LoadingImage;
    engine::Ref<engine::SceneObject> mainmenu;
    engine::Ref<engine::SceneObject> mainmenu2;
    engine::Ref<engine::SceneObject> teammenu;
    std::vector<engine::Ref<engine::SceneObject>> levels;
    int unlockLevelPrefs = 0;
    // The game's store page, opened by the store button.
    std::string storeAddress = "https://fireteam.example/store";

    // Map modes: while one is 1, the gameplay scene runs endless waves on that map.
    static int dust1;
    static int dust2;
    static int kvitaly;
    static int kvoffice;

    void on_created() override;
    void on_before_first_frame() override;

    void initialize_LSS();
    void ctforces();
    void tforces();
    void playLevel(int i);
    void ads();
    // Enters map mode 1 (dust1), 2 (dust2), 3 (kvitaly) or 4 (kvoffice) and
    // starts the gameplay scene; another number is refused with a log line.
    void playMapMode(int mode);

    engine::Sequence LoadingDelay();

private:
    void show_team_menu();
};

// Enters map mode 1..4 and loads the gameplay scene behind the loading screen.
void enter_map_mode(int mode);
// Sets exactly one map-mode flag (1..4), or clears them all (0).
void set_map_mode(int mode);
// The mode whose flag is 1 first in the order dust1, dust2, kvitaly, kvoffice; 0 when none.
int current_map_mode();
bool any_map_mode();

}  // namespace game
