#pragma once
// The scene-wide links of a level's soldiers, set once on the gameplay scene
// instead of on every soldier: the kill camera and the crosshair it hides while
// it plays, and the leader a friendly squad follows. A soldier's own field,
// when assigned, wins over these. Also the templates (inactive objects) that
// grenades and pickups are shown with: a grenade's body, a mark of the arc
// shown before a throw, a grenade's blast, and the ammunition a fallen soldier
// drops.
//   {"type": "KitScene", "fields": {"enemycam": "KillCamera",
//    "crosshair": "Canvas/UIconvas/Crosshair", "squad_leader": "Player",
//    "grenade_body": "KitTemplates/GrenadeBody", "grenade_mark": "KitTemplates/ArcMark",
//    "grenade_blast": "KitTemplates/GrenadeBlast", "ammo_drop": "KitTemplates/AmmoDrop"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace fpskit {

class KitScene : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> enemycam;
    engine::Ref<engine::SceneObject> crosshair;
    engine::Ref<engine::Transform> squad_leader;
    engine::Ref<engine::SceneObject> grenade_body;
    engine::Ref<engine::SceneObject> grenade_mark;
    engine::Ref<engine::SceneObject> grenade_blast;
    engine::Ref<engine::SceneObject> ammo_drop;

    // The enabled KitScene of the world's scene, or none.
    static const KitScene* of(engine::World& world);

    void on_enabled() override;
    void on_disabled() override;
};

}  // namespace fpskit
