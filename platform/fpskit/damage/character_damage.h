#pragma once
// CharacterDamage: the hit points of an enemy or friendly soldier and what
// happens when they run out.
//
// A hit on a character that is already dead does nothing. Otherwise the damage
// comes off its hit points and the world's Combatants `hurt` subscribers hear
// of it; while they stay above 0 the `damaged` subscribers hear of it too (the
// soldier turns toward the shooter). At the death, in order:
//   1. `onDie` fires (the scene wires it to the mission controller);
//   2. the character's voice stops;
//   3. the kill-camera test (a report to the mission layer). When it passes:
//      `enemycam` on, `crosshair` off, the sequence "offenemycam" (2 s of scaled
//      time, then `enemycam` off and `crosshair` on, also when this body is gone
//      by then), and the kit's slow motion for `slowmotion_time` real seconds;
//      an unassigned `enemycam` or `crosshair` skips only its own step, with
//      one fault line;
//   4. the body falls (the `died` subscribers pose it), the world's Combatants
//      `fallen` subscribers hear of it, and the body is removed `remove_after`
//      seconds later.
// With the editor markers on, its hit zones are drawn (damage/hit_zone.h).
//
// Scene data: {"type": "CharacterDamage", "fields": {"side": "Enemy",
//   "hit_points": 100, "onDie": [...], "enemycam": "Cameras/EnemyCam",
//   "crosshair": "Canvas/UIconvas/Crosshair", "slowmotion_chance": 0.5,
//   "slowmotion_time": 1.5, "voice": "voice_enemy", "remove_after": 6}}
#include <string>

#include "engine/core/callback_list.h"
#include "engine/data/scene_event.h"
#include "platform/fpskit/core/combat.h"
#include "platform/sound/backend.h"

namespace fpskit {

class CharacterDamage : public Damageable {
public:
    float hit_points = 100;
    float max_hit_points = 100;
    engine::SceneEvent onDie;
    engine::Ref<engine::SceneObject> enemycam;
    engine::Ref<engine::SceneObject> crosshair;
    float slowmotion_chance = 0.0f;  // 0..1
    float slowmotion_time = 1.5f;    // real seconds
    std::string voice;               // the character's voice clip
    float remove_after = 6.0f;       // seconds from the death until the body goes

    void take_hit(const Hit& hit) override;
    bool alive() const override { return hit_points > 0; }
    engine::Vec3 aim_point() const override;
    engine::Vec3 head_point() const override;

    // The character says its line (once at a time; the death stops it).
    void speak();
    bool speaking() const;

    // The last hit it took (the killing one after its death).
    const Hit& last_hit() const { return last_hit_; }

    engine::CallbackList<const Hit&> damaged;
    engine::CallbackList<const Hit&> died;

    engine::Sequence removebody();
    // The editor-markers view: the body's hit zones.
    void on_gizmo_draw(engine::GizmoDraw& draw) override;

private:
    void die();
    Hit last_hit_;
    platform::sound::VoiceId voice_id_ = 0;
};

// The restore half of the kill camera: 2 s of scaled time, then the kill camera
// off and the crosshair on.
engine::Sequence offenemycam(engine::Ref<engine::SceneObject> enemycam,
                             engine::Ref<engine::SceneObject> crosshair);

}  // namespace fpskit
