/*
 * Takes hits off a soldier's hit points and runs the death when they are used up. take_hit is the
 * way in: it records the hit, then either tells the damaged subscribers or hands over to die,
 * which reads the stored hit for the kill-camera test and the death notices. Two sequences finish
 * the work later: removebody is started on the character itself, offenemycam on the KitRunner so
 * that it outlives the body.
 */
#include "platform/fpskit/damage/character_damage.h"

#include "engine/data/registry.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "platform/fpskit/core/kit_runner.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/core/slow_motion.h"
#include "platform/fpskit/damage/hit_zone.h"
#include "platform/sound/sound_manager.h"

namespace fpskit {
ENGINE_TYPE(fpskit::CharacterDamage, "CharacterDamage") {
    t.field("side", &fpskit::CharacterDamage::side);
    t.field("hit_points", &fpskit::CharacterDamage::hit_points);
    t.field("max_hit_points", &fpskit::CharacterDamage::max_hit_points);
    t.field("onDie", &fpskit::CharacterDamage::onDie);
    t.field("enemycam", &fpskit::CharacterDamage::enemycam);
    t.field("crosshair", &fpskit::CharacterDamage::crosshair);
    t.field("slowmotion_chance", &fpskit::CharacterDamage::slowmotion_chance);
    t.field("slowmotion_time", &fpskit::CharacterDamage::slowmotion_time);
    t.field("voice", &fpskit::CharacterDamage::voice);
    t.field("remove_after", &fpskit::CharacterDamage::remove_after);
    // The name must match the string die passes to start_sequence.
    t.sequence("removebody", &fpskit::CharacterDamage::removebody);
}
}  // namespace fpskit

namespace fpskit {

// The offset is in the character's own space, so it turns with the body. A grenade blast falls
// back on this point for a fighter without colliders.
engine::Vec3 CharacterDamage::aim_point() const {
    return transform().transform_point({0, 1.2f, 0});
}

engine::Vec3 CharacterDamage::head_point() const {
    return transform().transform_point({0, 1.7f, 0});
}

void CharacterDamage::take_hit(const Hit& hit) {
    if (hit_points <= 0) return;
    // Stored before any subscriber runs, since die works from it: 100 points hit for 150 leave
    // -50, and die then reports this hit.
    last_hit_ = hit;
    hit_points -= hit.damage;
    world().service<Combatants>().hurt(*this, hit);
    if (hit_points > 0) {
        damaged(hit);
        return;
    }
    die();
}

void CharacterDamage::die() {
    onDie.fire();
    if (voice_id_) {
        platform::sound::SoundManager::instance().stop_voice(voice_id_);
        voice_id_ = 0;
    }
    if (kit_hooks().character_died(last_hit_.by_player, slowmotion_chance)) {
        // An unassigned kill camera or crosshair skips its own step with a
        // fault; the rest of the kill camera goes on.
        // The scene's KitScene stands in for a kill camera or crosshair left
        // unassigned here.
        engine::Ref<engine::SceneObject> cam = enemycam, cross = crosshair;
        if (const KitScene* links = KitScene::of(world())) {
            if (!cam.get()) cam = links->enemycam;
            if (!cross.get()) cross = links->crosshair;
        }
        world().guarded(*this, "kill camera", [&] { cam->set_active(true); });
        world().guarded(*this, "kill camera", [&] { cross->set_active(false); });
        // The wait is in scaled time: with slow motion at 0.3 for 1.5 real seconds, 0.45 s pass
        // slowed and the other 1.55 s at full speed, about 3.05 real seconds in all.
        KitRunner::of(world()).start_sequence(offenemycam(cam, cross), "offenemycam");
        world().service<SlowMotion>().start(slowmotion_time);
    }
    play_kit_sound(side == Side::Enemy ? "enemy_death" : "friend_death", transform().position());
    died(last_hit_);
    world().service<Combatants>().fallen(*this, last_hit_);
    // Checked after the died and fallen subscribers have run, as one of them may have switched the
    // body off.
    if (object().active_in_hierarchy()) start_sequence("removebody");
}

void CharacterDamage::speak() {
    if (voice.empty() || speaking() || !alive()) return;
    voice_id_ = play_kit_sound(voice, transform().position());
}

// A clip that ends by itself leaves voice_id_ set, so the id counts only while the manager still
// lists that voice.
bool CharacterDamage::speaking() const {
    if (!voice_id_) return false;
    auto* sm = platform::sound::SoundManager::existing();
    if (!sm) return false;
    for (const auto& v : sm->voices())
        if (v.id == voice_id_) return true;
    return false;
}

void CharacterDamage::on_gizmo_draw(engine::GizmoDraw& draw) { draw_hit_zones(transform(), draw); }

engine::Sequence CharacterDamage::removebody() {
    co_await engine::wait_seconds(remove_after);
    object().destroy();
}

engine::Sequence offenemycam(engine::Ref<engine::SceneObject> enemycam,
                             engine::Ref<engine::SceneObject> crosshair) {
    co_await engine::wait_seconds(2.0f);
    // A missing one was reported when the kill camera came on.
    if (engine::SceneObject* cam = enemycam.get()) cam->set_active(false);
    if (engine::SceneObject* cross = crosshair.get()) cross->set_active(true);
}

}  // namespace fpskit
