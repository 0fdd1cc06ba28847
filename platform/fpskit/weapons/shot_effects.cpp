/*
 * Emits particle puffs for impacts and muzzle flashes through scene emitters that emitter() finds
 * by name and keeps; without a usable one the call does nothing.
 */
#include "platform/fpskit/weapons/shot_effects.h"

#include "engine/scene/scene_object.h"

namespace fpskit {

engine::ParticleEmitter* ShotEffects::emitter(engine::Ref<engine::ParticleEmitter>& held,
                                              const char* name) {
    // While the reference is empty, each call searches the scene again.
    if (!held)
        if (engine::SceneObject* o = world_.find(name))
            held = o->get_component<engine::ParticleEmitter>();
    engine::ParticleEmitter* e = held.get();
    // A disabled emitter stays held, so its puffs resume once it is enabled.
    return e && e->active_and_enabled() ? e : nullptr;
}

void ShotEffects::impact(const engine::RaycastHit& hit, bool flesh) {
    engine::ParticleEmitter* e =
        flesh ? emitter(blood_, "ImpactBlood") : emitter(dust_, "ImpactDust");
    if (e) e->emit_at(hit.point + hit.normal * 0.02f, hit.normal, flesh ? blood_count : dust_count);
}

void ShotEffects::muzzle(engine::Vec3 position, engine::Vec3 direction) {
    if (engine::ParticleEmitter* e = emitter(flash_, "MuzzleFlashes"))
        e->emit_at(position, direction, flash_count);
}

}  // namespace fpskit
