/*
 * Notes how the player dies in a level, in a form that two runs can compare. Three callbacks do
 * the work in frame order: scene_stage starts over when a scene has loaded and subscribes to the
 * player's hits, hit takes down the killing one, and end_stage adds the hash and the time. dying_
 * marks the span between the hit and the end of its frame, died_ everything after it.
 */
#include "app/death_watch.h"

#include <cstdio>

#include "app/input_record.h"
#include "engine/data/scenes.h"
#include "engine/settings/stored_settings.h"
#include "game/shell/progress.h"
#include "platform/fpskit/core/combat.h"

namespace app {

std::string Death::text() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "frame %lld", (long long)frame);
    return std::string(buf) + " by " + (killer.empty() ? "no fighter" : killer) + ", hash " + hash_text(hash);
}

DeathWatch::DeathWatch(engine::World& world) : world_(world) {
    // Taking the count here means that only a scene loaded later is noticed, not one already in
    // play.
    loads_seen_ = engine::scenes(world).loads();
    scene_hook_ = world.scene_hooks.subscribe([this] { scene_stage(); });
    end_hook_ = world.end_hooks.subscribe([this] { end_stage(); });
}

DeathWatch::~DeathWatch() {
    world_.scene_hooks.unsubscribe(scene_hook_);
    world_.end_hooks.unsubscribe(end_hook_);
    if (fpskit::FpsPlayer* p = player_.get()) p->damaged.unsubscribe(hit_hook_);
}

// Right after the scene service: a scene that came in this frame.
void DeathWatch::scene_stage() {
    const engine::Scenes& scenes = engine::scenes(world_);
    if (scenes.loads() == loads_seen_) return;
    loads_seen_ = scenes.loads();
    // The old player may still exist; without this its hits would go on arriving here.
    if (fpskit::FpsPlayer* p = player_.get()) p->damaged.unsubscribe(hit_hook_);
    player_ = nullptr;
    killer_ = nullptr;
    dying_ = died_ = false;
    death_ = {};
    in_level_ = scenes.scene_name() == game::scenes::gameplay;
    if (!in_level_) return;
    level_load_ = loads_seen_;
    // level_frame counts from here: in at frame 500, a death at frame 620 is frame 121 of the
    // level.
    first_frame_ = world_.time.frame_count;
    first_seconds_ = world_.time_at_frame_start().unscaled_time;
    const engine::StoredSettings& store = engine::stored_settings();
    level_ = store.get_int(game::keys::selected_level, 1);
    coins_before_ = store.get_int(game::keys::coins, 0);
    for (fpskit::Damageable* d : world_.service<fpskit::Combatants>().all())
        if (auto* p = dynamic_cast<fpskit::FpsPlayer*>(d)) {
            player_ = p;
            hit_hook_ = p->damaged.subscribe([this](const fpskit::Hit& h) { hit(h); });
            break;
        }
}

// The player's hits: the one that leaves no hit points is the killing one.
void DeathWatch::hit(const fpskit::Hit& h) {
    fpskit::FpsPlayer* p = player_.get();
    // Keeps the first hit that leaves no hit points; further hits in that frame or later change
    // nothing.
    if (!p || died_ || dying_ || p->hit_points > 0) return;
    dying_ = true;
    death_.frame = level_frame();
    death_.shot_to = h.point;
    engine::SceneObject* shooter = h.shooter.get();
    if (shooter && shooter != &p->object()) {
        killer_ = shooter;
        death_.killer = shooter->path();
        // A fallback height above the shooter's origin, replaced by a point just under the head
        // when the shooter is among the combatants.
        engine::Vec3 from = shooter->transform().position() + engine::Vec3{0, 1.45f, 0};
        for (fpskit::Damageable* d : world_.service<fpskit::Combatants>().all())
            if (&d->object() == shooter) from = d->head_point() - engine::Vec3{0, 0.12f, 0};
        death_.shot_from = from;
    } else {
        // No shooter, or the player's own shot: killer stays empty, and the start is set 2 units
        // back along the hit's direction.
        death_.shot_from = h.point - h.direction * 2.0f;
    }
}

void DeathWatch::end_stage() {
    if (!dying_) return;
    dying_ = false;
    died_ = true;
    // Waits for the end stage so the hash takes in what the rest of the frame did after the hit.
    death_.hash = world_hash(world_, coins_before_);
    death_.seconds = world_.time.unscaled_time - first_seconds_;
}

}  // namespace app
