/*
 * Builds a scene object around one transform it owns, and passes changes of name, tag and activity
 * on to the world through WorldInternal. Components come in through attach, which links them to
 * the object, records their type and, on a spawned and active object, runs the created hook.
 * Lookup by type then walks them in the order they were added.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/internal/world_internal.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(new Transform) {
    // The transform does not go through attach, so its links are set here; its own transform is
    // itself.
    transform_->object_ = this;
    transform_->type_ = &TypeInfo::of<Transform>();
    transform_->transform_ = transform_;
}

SceneObject::~SceneObject() {
    // Components go before the transform they point at.
    components_.clear();
    component_types_.clear();
    delete transform_;
}

void SceneObject::set_name(std::string name) {
    if (name == name_) return;
    // The old name is kept because name_ already holds the new one when the index is told.
    std::string old = std::move(name_);
    name_ = std::move(name);
    WorldInternal::index_rename(*world_, *this, old);
}

void SceneObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    WorldInternal::index_retag(*world_, *this, old);
}

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer >= layer_count)
        throw Fault("layer " + std::to_string(layer) + " is outside 0..31");
    layer_ = layer;
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (spawned_) WorldInternal::update_activity(*world_, *this);
}

void SceneObject::set_survive_scene_load(bool on) {
    // The flag sits on the root alone, so an object moved under another root answers with that
    // root's flag.
    SceneObject* root = &transform_->root().object();
    root->survive_load_ = on;
}

bool SceneObject::survives_scene_load() const {
    return transform_->root().object().survive_load_;
}

void SceneObject::destroy() { WorldInternal::request_destroy(*world_, *this); }

std::string SceneObject::path() const {
    if (!transform_->parent()) return name_;
    return transform_->parent()->object().path() + "/" + name_;
}

Component* SceneObject::get_component(const TypeInfo& type) const {
    // The transform is not in components_, so only this exact type finds it; a lookup by a base
    // type does not.
    if (&type == &TypeInfo::of<Transform>()) return transform_;
    for (const auto& c : components_)
        if (!c->destroy_pending() && c->type().is_a(type)) return c.get();
    return nullptr;
}

Component& SceneObject::add_component(const TypeInfo& type) {
    if (type.is_abstract()) throw Fault("cannot add abstract type " + type.name());
    return attach(type.create(), type);
}

Component& SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->object_ = this;
    c->transform_ = transform_;
    c->type_ = &type;
    type.bind_fields(*c);
    // Taken before the move empties c; it stays valid if the created hook adds components and the
    // vector regrows.
    Component& ref = *c;
    components_.push_back(std::move(c));
    component_types_.push_back(&type);
    if (spawned_ && active_in_hierarchy_) {
        ref.created_ = true;
        world_->guarded(ref, "created", [&] { ref.on_created(); });
        WorldInternal::refresh_live(*world_, ref);
    }
    return ref;
}

void SceneObject::fault_missing_component(std::string_view type) const {
    throw Fault("\"" + path() + "\" has no " + std::string(type) + " component");
}

}  // namespace engine
