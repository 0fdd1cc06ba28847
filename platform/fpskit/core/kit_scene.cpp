/*
 * Exposes the scene links as named data fields and keeps, for each world, a reference to the
 * instance enabled last. Lookups read that reference instead of searching the scene.
 */
#include "platform/fpskit/core/kit_scene.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace fpskit {
ENGINE_TYPE(fpskit::KitScene, "KitScene") {
    t.field("enemycam", &fpskit::KitScene::enemycam);
    t.field("crosshair", &fpskit::KitScene::crosshair);
    t.field("squad_leader", &fpskit::KitScene::squad_leader);
    t.field("grenade_body", &fpskit::KitScene::grenade_body);
    t.field("grenade_mark", &fpskit::KitScene::grenade_mark);
    t.field("grenade_blast", &fpskit::KitScene::grenade_blast);
    t.field("ammo_drop", &fpskit::KitScene::ammo_drop);
}
}  // namespace fpskit

namespace fpskit {

namespace {
// Which KitScene is live in a world (the last one enabled).
class KitSceneSlot final : public engine::WorldService {
public:
    explicit KitSceneSlot(engine::World&) {}
    engine::Ref<KitScene> current;
};
}  // namespace

const KitScene* KitScene::of(engine::World& world) {
    return world.service<KitSceneSlot>().current.get();
}

void KitScene::on_enabled() { world().service<KitSceneSlot>().current = this; }

void KitScene::on_disabled() {
    auto& slot = world().service<KitSceneSlot>();
    // Only the current holder clears the slot: if B was enabled after A, disabling A leaves B in
    // place. Disabling B empties it until another is enabled.
    if (slot.current.get() == this) slot.current = nullptr;
}

}  // namespace fpskit
