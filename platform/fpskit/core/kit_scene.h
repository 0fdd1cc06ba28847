#pragma once
// The scene-wide links of a level's soldiers, set once on the gameplay scene
// instead of on every soldier: the kill camera and the crosshair it hides while
// it plays, and the leader a friendly squad follows. A soldier's own field,
// when assigned, wins over these.
//   {"type": "KitScene", "fields": {"enemycam": "KillCamera",
//    "crosshair": "Canvas/UIconvas/Crosshair", "squad_leader": "Player"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace fpskit {

class KitScene : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> enemycam;
    engine::Ref<engine::SceneObject> crosshair;
    engine::Ref<engine::Transform> squad_leader;

    // The enabled KitScene of the world's scene, or none.
    static const KitScene* of(engine::World& world);

    void on_enabled() override;
    void on_disabled() override;
};

}  // namespace fpskit
