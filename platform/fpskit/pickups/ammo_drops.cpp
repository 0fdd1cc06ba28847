/*
 * Serves each drop by moving a box that already exists, so only the first drop in a scene creates
 * objects. The slot index walks round the ring, which makes the next slot the oldest box.
 */
#include "platform/fpskit/pickups/ammo_drops.h"

#include "platform/fpskit/core/kit_runner.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/pickups/pickup.h"

namespace fpskit {

void AmmoDrops::drop(engine::Vec3 where, std::string_view ammo) {
    // The anchor reads empty once its scene is gone, and the old copies are then forgotten.
    if (made_ && !scene_anchor_.get()) {
        made_ = false;
        boxes_ = {};
        next_ = 0;
    }
    if (!made_) {
        made_ = true;
        scene_anchor_ = &KitRunner::of(world_).object();
        if (const KitScene* links = KitScene::of(world_))
            if (const engine::SceneObject* box = links->ammo_drop.get())
                for (auto& b : boxes_) {
                    b = &world_.instantiate(*box);
                    b->set_active(false);
                }
    }
    engine::SceneObject* box = boxes_[next_].get();
    if (!box) return;
    next_ = (next_ + 1) % capacity;
    // Off, moved, then on, so that a box still lying around goes through its enable step again at
    // the new place.
    box->set_active(false);
    box->transform().set_position(where);
    if (Pickup* p = box->get_component<Pickup>()) {
        p->kind = PickupKind::Ammo;
        if (p->ammo != ammo) p->ammo.assign(ammo);
    }
    box->set_active(true);
    ++dropped_;
}

}  // namespace fpskit
