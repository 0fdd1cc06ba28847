/*
 * Emits particles for shots from emitters shared by the whole world. impact and muzzle both get
 * theirs through emitter, which caches the reference and gives null when there is none to use, and
 * then they do nothing.
 */
#include "platform/fpskit/weapons/shot_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/core/screen.h"
#include "engine/scene/scene_object.h"

namespace fpskit {

engine::ParticleEmitter* ShotEffects::emitter(engine::Ref<engine::ParticleEmitter>& held,
                                              const char* name) {
    if (!held)
        if (engine::SceneObject* o = world_.find(name))
            held = o->get_component<engine::ParticleEmitter>();
    engine::ParticleEmitter* e = held.get();
    return e && e->active_and_enabled() ? e : nullptr;
}

void ShotEffects::impact(const engine::RaycastHit& hit, bool flesh) {
    engine::ParticleEmitter* e =
        flesh ? emitter(blood_, "ImpactBlood") : emitter(dust_, "ImpactDust");
    // Starting two centimetres off the surface keeps the puff out of it.
    if (e) e->emit_at(hit.point + hit.normal * 0.02f, hit.normal, flesh ? blood_count : dust_count);
}

void ShotEffects::muzzle(engine::Vec3 position, engine::Vec3 direction) {
    engine::ParticleEmitter* e = emitter(flash_, "MuzzleFlashes");
    if (!e) return;
    // The emitter is shared, so its size is kept here and put back after the emission.
    const engine::Vec2 size = e->size;
    if (const engine::Camera* cam = engine::Camera::main()) {
        // Metres per pixel at the flash's distance.
        float d = engine::length(position - cam->transform().position());
        float half = std::clamp(cam->effective_field_of_view(), 1.0f, 179.0f) * 0.5f * engine::deg2rad;
        // At 60 m, with a view of 60 degrees and 1080 pixels, a pixel covers about 0.064 m, so
        // nine need 0.58 m. A 0.1 m flash is then scaled by about 5.8.
        float per_pixel = 2.0f * std::tan(half) * d / float(std::max(1, engine::screen().height));
        float smallest = std::max(1e-4f, std::min(size.x, size.y));
        float k = std::max(1.0f, min_flash_pixels * per_pixel / smallest);
        e->size = size * k;
    }
    e->emit_at(position, direction, flash_count);
    e->size = size;
}

}  // namespace fpskit
