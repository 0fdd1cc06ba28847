/*
 * Computes a light's brightness, faded from the moment it was enabled, and keeps the world's list
 * of enabled lights, where each light stores its own index for quick removal.
 */
#include "engine/render/point_light.h"

#include <algorithm>

#include "engine/data/registry.h"

namespace engine {

ENGINE_TYPE(PointLight, "PointLight") {
    t.field("color", &PointLight::color);
    t.field("intensity", &PointLight::intensity);
    t.field("range", &PointLight::range);
    t.field("fade", &PointLight::fade);
}

float PointLight::intensity_at(double now) const {
    if (fade <= 0) return intensity;
    // With intensity 4 and fade 2, half a second after enabling leaves 0.75, so 3. Times are
    // subtracted as doubles, before narrowing to float costs precision.
    float left = 1.0f - float(now - enabled_at_) / fade;
    return intensity * std::clamp(left, 0.0f, 1.0f);
}

void PointLight::on_enabled() {
    enabled_at_ = world().time.time;
    world().service<PointLights>().add(*this);
}

void PointLight::on_disabled() {
    world().service<PointLights>().remove(*this);
}

void PointLights::add(PointLight& l) {
    if (l.list_index_ >= 0) return;
    l.list_index_ = int32_t(enabled_.size());
    enabled_.push_back(&l);
}

void PointLights::remove(PointLight& l) {
    if (l.list_index_ < 0) return;
    PointLight* last = enabled_.back();
    enabled_[size_t(l.list_index_)] = last;
    last->list_index_ = l.list_index_;
    enabled_.pop_back();
    l.list_index_ = -1;
}

}  // namespace engine
