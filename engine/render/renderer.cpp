/*
 * Gives a renderer its own material on demand and keeps the world's list of enabled renderers,
 * which the enable and disable hooks join and leave.
 */
#include "engine/render/renderer.h"

#include "engine/data/registry.h"

namespace engine {

ENGINE_TYPE(Renderer, "Renderer") {}

Material& Renderer::material() {
    if (!instance_) instance_ = std::make_unique<Material>(shared_material());
    return *instance_;
}

void Renderer::on_enabled() {
    world().service<Renderers>().add(*this);
}
void Renderer::on_disabled() {
    world().service<Renderers>().remove(*this);
}

void Renderers::add(Renderer& r) {
    if (r.list_index_ >= 0) return;
    r.list_index_ = int32_t(enabled_.size());
    enabled_.push_back(&r);
}

void Renderers::remove(Renderer& r) {
    if (r.list_index_ < 0) return;
    Renderer* last = enabled_.back();
    // The last entry fills the gap. When r is itself the last, this changes nothing, so its index
    // is reset only afterwards.
    enabled_[size_t(r.list_index_)] = last;
    last->list_index_ = r.list_index_;
    enabled_.pop_back();
    r.list_index_ = -1;
}

}  // namespace engine
