/*
 * Lets a pickup watch for the player and hand over its contents. Each frame it turns, finds the
 * player if it has none yet, and calls offer once the player is close enough. offer either refuses
 * and changes nothing, or gives, reports to PickupNews, plays a sound and switches the object off.
 * Enabling and disabling keep the world's PickupList in step.
 */
#include "platform/fpskit/pickups/pickup.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/pickups/pickup_notice.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {
ENGINE_TYPE(fpskit::Pickup, "Pickup") {
    t.field("kind", &fpskit::Pickup::kind);
    t.field("amount", &fpskit::Pickup::amount);
    t.field("ammo", &fpskit::Pickup::ammo);
    t.field("reach", &fpskit::Pickup::reach);
    t.field("spin", &fpskit::Pickup::spin);
}
}  // namespace fpskit

namespace fpskit {

namespace {

// The first weapon at or below `t` that takes `ammo` rounds.
Weapon* weapon_for(const engine::Transform& t, const std::string& ammo) {
    // Looks at the object's own components before going down, depth first, so the order of
    // children decides between two weapons with the same ammo.
    for (const auto& c : t.object().components())
        if (auto* w = dynamic_cast<Weapon*>(c.get()); w && w->ammo == ammo) return w;
    for (const engine::Transform* child : t.children())
        if (Weapon* w = weapon_for(*child, ammo)) return w;
    return nullptr;
}

}  // namespace

void Pickup::on_enabled() {
    // Zero lets the first frame after enabling search at once.
    next_search_ = 0;
    world().service<PickupList>().add(*this);
}

void Pickup::on_disabled() { world().service<PickupList>().remove(*this); }

void PickupList::add(Pickup& p) {
    // A second add of the same pickup does nothing, so one remove is enough to clear it.
    if (std::find(all_.begin(), all_.end(), &p) == all_.end()) all_.push_back(&p);
}

void PickupList::remove(Pickup& p) {
    auto it = std::find(all_.begin(), all_.end(), &p);
    if (it != all_.end()) all_.erase(it);
}

bool Pickup::offer(FpsPlayer& player) {
    if (!player.alive()) return false;
    if (kind == PickupKind::Health) {
        const float missing = player.max_hit_points - player.hit_points;
        if (missing <= 0) return false;  // a full player leaves it
        // Never heals past the maximum: at 80 of 100 with an amount of 50, it gives and reports
        // 20.
        const float given = std::min(float(amount), missing);
        player.hit_points += given;
        world().service<PickupNews>().report(int(std::lround(given)), "health");
        play_kit_sound_2d("pickup_health");
    } else {
        Weapon* w = weapon_for(player.transform(), ammo);
        if (!w) return false;
        w->spare += amount;
        world().service<PickupNews>().report(amount, "rounds");
        play_kit_sound_2d("pickup_ammo");
    }
    ++taken_;
    // Comes last, as switching off also takes the pickup out of the PickupList through
    // on_disabled.
    object().set_active(false);
    return true;
}

void Pickup::on_frame() {
    const float dt = world().time.delta;
    if (spin != 0) transform().rotate(engine::Vec3{0, spin * dt, 0}, engine::Space::world);
    FpsPlayer* p = player_.get();
    if (!p && world().time.time >= next_search_) {
        // While no player is found, the search by tag runs about once a second, not every frame.
        next_search_ = world().time.time + 1.0;
        if (engine::SceneObject* o = world().find_with_tag("Player"))
            player_ = p = o->get_component<FpsPlayer>();
    }
    if (!p) return;
    const engine::Vec3 d = p->transform().position() - transform().position();
    // Compares squares to avoid a root: with reach 1.2 the limit is 1.44, so offsets of 1.0 and
    // 0.6 (1.36) are within it.
    if (d.x * d.x + d.z * d.z > reach * reach || std::abs(d.y) > 2.0f) return;
    offer(*p);
}

}  // namespace fpskit
