#pragma once
// ShotEffects: what every shot shows besides its tracer, for the player's rifle
// and the soldiers' weapons alike: a puff where it strikes (dust off the world,
// blood off a fighter or a collider tagged "Flesh"), thrown back along the
// surface's normal, and for the soldiers a flash at the barrel (the player's
// rifle has its own flash object). The puffs come from three emitters of the
// scene, found by name the first time they are needed (and again after they
// are gone): "ImpactDust", "ImpactBlood" and "MuzzleFlashes". A scene without
// them shows no puffs.
//
// A flash far from the player's camera is made larger, so that it stays at
// least `min_flash_pixels` across on the screen (a real flash reads at range by
// its glare): a rifleman firing 60 m away is seen to fire.
#include "engine/core/math/vec.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

namespace fpskit {

class ShotEffects : public engine::WorldService {
public:
    explicit ShotEffects(engine::World& world) : world_(world) {}

    int dust_count = 6;
    int blood_count = 8;
    int flash_count = 3;
    float min_flash_pixels = 9;

    void impact(const engine::RaycastHit& hit, bool flesh);
    void muzzle(engine::Vec3 position, engine::Vec3 direction);

private:
    engine::ParticleEmitter* emitter(engine::Ref<engine::ParticleEmitter>& held, const char* name);

    engine::World& world_;
    engine::Ref<engine::ParticleEmitter> dust_, blood_, flash_;
};

}  // namespace fpskit
