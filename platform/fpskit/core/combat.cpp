/*
 * Keeps the world's list of fighters, which join when enabled and leave when disabled, and records
 * noises in a fixed ring beside it. A fighter that leaves while dead also passes its object path
 * to a second service, which can later tell that this path fell. Hit code gets from a collider to
 * its fighter by climbing the transform parents.
 */
#include "platform/fpskit/core/combat.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "platform/fpskit/core/fallen_fighters.h"

namespace fpskit {

engine::Vec3 Damageable::aim_point() const {
    return transform().position() + engine::Vec3{0, 1.2f, 0};
}

engine::Vec3 Damageable::head_point() const {
    return transform().position() + engine::Vec3{0, 1.7f, 0};
}

void Damageable::on_enabled() { world().service<Combatants>().add(*this); }

void Damageable::on_disabled() { world().service<Combatants>().remove(*this); }

Damageable* damageable_of(const engine::Collider& collider) {
    for (const engine::Transform* t = &collider.object().transform(); t; t = t->parent()) {
        // A component already marked for destruction is skipped, so the search can go on to a
        // fighter higher up.
        for (const auto& c : t->object().components())
            if (auto* d = dynamic_cast<Damageable*>(c.get()); d && !c->destroy_pending()) return d;
    }
    return nullptr;
}

void Combatants::add(Damageable& d) {
    if (std::find(all_.begin(), all_.end(), &d) == all_.end()) all_.push_back(&d);
}

void Combatants::remove(Damageable& d) {
    auto it = std::find(all_.begin(), all_.end(), &d);
    if (it != all_.end()) all_.erase(it);
    // One disabled while still alive leaves no path behind.
    if (!d.alive()) world_.service<FallenFighters>().add(d.object().path());
}

void FallenFighters::add(std::string path) {
    if (paths_.size() < capacity) {
        paths_.push_back(std::move(path));
    } else {
        // Once full, next_ marks the oldest path: the 257th replaces slot 0, the 258th slot 1.
        paths_[next_] = std::move(path);
        next_ = (next_ + 1) % capacity;
    }
}

bool FallenFighters::fell(std::string_view path) const {
    return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
}

// The noises of a scene that went are not heard in the next one (time stands
// still behind the level-failed panel, so they would still be fresh).
Combatants::Combatants(engine::World& world) : world_(world) {
    scene_out_ = world_.scene_out_hooks.subscribe([this] {
        noises_ = {};
        next_noise_ = 0;
    });
}

// The callback captures this, so it must not outlive the service.
Combatants::~Combatants() { world_.scene_out_hooks.unsubscribe(scene_out_); }

void Combatants::make_noise(engine::Vec3 position, float radius, Side side,
                            const engine::SceneObject* source) {
    Noise& n = noises_[next_noise_];
    next_noise_ = (next_noise_ + 1) % noise_capacity;
    n.position = position;
    n.radius = radius;
    n.time = world_.time.time;
    n.side = side;
    // An id rather than a pointer, so the entry cannot dangle once its source is gone.
    n.source = source ? source->id() : engine::ObjectId{};
}

}  // namespace fpskit
