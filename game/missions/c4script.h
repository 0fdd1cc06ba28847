#pragma once
// c4script: the bomb going off. From the object's first frame: after `delay1`
// the armed bomb shows, after `delay2` the last-moments object, after `delay3`
// that goes and the blast shows, and after `delay4` the level-failed panel opens.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class c4script : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> activec4;  // the armed bomb
    engine::Ref<engine::SceneObject> teetee;    // shown for the last moments
    engine::Ref<engine::SceneObject> blastc4;   // the blast
    float delay1 = 0.0f, delay2 = 0.0f, delay3 = 0.0f, delay4 = 0.0f;

    void on_before_first_frame() override;

    engine::Sequence delayforcamera();
};

}  // namespace game
