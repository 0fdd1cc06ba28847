/*
 * Makes the environment's fields available to scene data and keeps each world's list of enabled
 * environments. Enabling appends to the list and disabling removes from it, so its front is the
 * one enabled longest. Each environment stores its own position there, which spares a search.
 */
#include "engine/render/environment.h"

#include "engine/data/registry.h"

namespace engine {

ENGINE_TYPE(Environment, "Environment") {
    t.field("sun_direction", &Environment::sun_direction);
    t.field("sun_color", &Environment::sun_color);
    t.field("sun_intensity", &Environment::sun_intensity);
    t.field("sun_size", &Environment::sun_size);
    t.field("sky_top", &Environment::sky_top);
    t.field("sky_horizon", &Environment::sky_horizon);
    t.field("ground_color", &Environment::ground_color);
    t.field("ambient_intensity", &Environment::ambient_intensity);
    t.field("fog_color", &Environment::fog_color);
    t.field("fog_start", &Environment::fog_start);
    t.field("fog_end", &Environment::fog_end);
    t.field("shadow_distance", &Environment::shadow_distance);
    t.field("eye_light", &Environment::eye_light);
    t.field("eye_light_intensity", &Environment::eye_light_intensity);
    t.field("eye_light_range", &Environment::eye_light_range);
}

Vec3 Environment::toward_sun() const {
    // A near-zero vector has no usable direction, and dividing by its length could overflow.
    float l = length(sun_direction);
    return l > 1e-6f ? sun_direction * (1.0f / l) : Vec3{0, 1, 0};
}

void Environment::on_enabled() {
    world().service<Environments>().add(*this);
}
void Environment::on_disabled() {
    world().service<Environments>().remove(*this);
}

void Environments::add(Environment& e) {
    // An index of -1 means "not listed", so a second add is ignored.
    if (e.list_index_ >= 0) return;
    e.list_index_ = int32_t(enabled_.size());
    enabled_.push_back(&e);
}

// Keeps the order (the first enabled one is the one that counts); there are few.
void Environments::remove(Environment& e) {
    if (e.list_index_ < 0) return;
    enabled_.erase(enabled_.begin() + e.list_index_);
    // Everything behind the gap moved down by one: removing index 1 of three turns 2 into 1.
    for (size_t i = size_t(e.list_index_); i < enabled_.size(); ++i)
        enabled_[i]->list_index_ = int32_t(i);
    // Lets the environment be added again later.
    e.list_index_ = -1;
}

}  // namespace engine
