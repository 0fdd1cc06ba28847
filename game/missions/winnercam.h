#pragma once
// winnercam: the winner view. From the object's first frame it hides the
// crosshair and the progress display, shows the winner view for `delay`, then
// opens the level-complete panel with the kill count and the "$" coin balance.
// multilevelcompleate() fills the panel at once with the coins earned from kills.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/label.h"

namespace game {

class winnercam : public engine::Behaviour {
public:
    static engine::Ref<winnercam> instance;                // declared for scene code; not set here
    engine::Ref<engine::SceneObject> levelcompleatepenal;  // the level-complete panel
    engine::Ref<engine::SceneObject> winnerpenal;          // the winner view
    engine::Ref<engine::SceneObject> Crosshair;
    engine::Ref<engine::SceneObject> uploading;
    float delay = 0.0f;                         // how long the winner view lasts
    engine::Ref<engine::Label> levelwin_coins;  // coin line of the panel
    engine::Ref<engine::Label> enimies_killed;  // kill count of the panel
    int CoinsA = 0;
    int CoinsB = 0;  // the kill count
    int CoinsC = 0;  // the kill count times 10

    void on_before_first_frame() override;
    void multilevelcompleate();

    engine::Sequence delaylevelcompleate();

private:
    void count_kills();
};

}  // namespace game
