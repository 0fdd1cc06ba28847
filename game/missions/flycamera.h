#pragma once
// flycamera: a fly-over. After `delay` the fly-over camera comes on with the
// on-screen buttons and the crosshair hidden; `delay2` later the view goes back
// to the player and `extraobj` comes on. It runs once, from the object's first
// frame. While the fly-over camera is on, any key, button or touch that begins
// ends the fly-over at once, as its own end would.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class flycamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> camera1;       // the fly-over camera
    engine::Ref<engine::SceneObject> convasbutton;  // the on-screen buttons
    engine::Ref<engine::SceneObject> Crosshair;
    engine::Ref<engine::SceneObject> extraobj;  // shown when the fly-over ends
    float delay = 0.0f;                         // wait before the fly-over
    float delay2 = 0.0f;                        // length of the fly-over

    void on_before_first_frame() override;
    void on_frame() override;

    engine::Sequence delayforcamera();

private:
    void begin_flyover();
    void end_flyover();
    bool flying_ = false;  // the fly-over camera has the view
};

}  // namespace game
