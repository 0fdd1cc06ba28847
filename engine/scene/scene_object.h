#pragma once
// A scene object: name, tag, layer, activity, a transform and components.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/fault.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class World;

inline constexpr int layer_count = 32;
// Objects on this layer are skipped by ray casts with the default mask.
inline constexpr int ignore_raycast_layer = 2;
inline constexpr std::string_view untagged = "Untagged";

class SceneObject : public Object {
public:
    ~SceneObject() override;

    World& world() const { return *world_; }
    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0..31; another value raises a fault.
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Activating or deactivating calls the enabled/disabled hooks of the whole
    // subtree at once; created hooks run on first activation.
    void set_active(bool active);

    // Marks the object's root to survive scene loads.
    void set_survive_scene_load(bool on);
    bool survives_scene_load() const;

    // Deferred to the end of the frame, with its subtree.
    void destroy();
    bool destroy_pending() const { return destroy_pending_; }
    // Part of the live hierarchy (prefab templates and objects being built are not).
    bool spawned() const { return spawned_; }

    // "Root/Child/Grandchild", the names from the root down.
    std::string path() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component that is a T (its type or one derived from it) and is
    // not being destroyed. Compares registered type identities; a type T that is
    // not registered (an interface) is looked up by dynamic_cast.
    template <typename T>
    T* get_component() const;
    template <typename T>
    T& require_component() const {
        if (T* t = get_component<T>()) return *t;
        fault_missing_component(TypeInfo_name<T>());
    }
    template <typename T>
    void get_components(std::vector<T*>& out) const;
    template <typename T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <typename T>
    T& add_component();
    // By registered type (includes types derived from it).
    Component* get_component(const TypeInfo& type) const;
    Component& add_component(const TypeInfo& type);

private:
    friend class World;
    friend class Transform;
    friend class ObjectIndex;
    SceneObject(World& world, std::string name);
    template <typename T>
    static std::string_view TypeInfo_name();
    // Whether the i-th component is a T.
    template <typename T>
    bool component_is(size_t i, const TypeInfo* want) const;
    template <typename T>
    static bool casts_to(Component* c) {
        return dynamic_cast<T*>(c) != nullptr;
    }
    [[noreturn]] void fault_missing_component(std::string_view type) const;
    Component& attach(std::unique_ptr<Component> c, const TypeInfo& type);

    World* world_;
    std::string name_;
    std::string tag_{untagged};
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool survive_load_ = false;
    bool destroy_pending_ = false;
    bool spawned_ = false;  // part of the world's live hierarchy (templates are not)
    bool listed_ = false;   // in the world's roots or templates list
    uint32_t name_place_ = UINT32_MAX;  // slots in the world's name and tag indexes
    uint32_t tag_place_ = UINT32_MAX;
    Transform* transform_;  // owned; from the transforms' pool (transform.h)
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<const TypeInfo*> component_types_;  // beside components_, for lookups
};

}  // namespace engine

#include "engine/types/type_info.h"

namespace engine {

inline World& Component::world() const {
    return object_->world();
}
inline const std::string& Component::name() const {
    return object_->name();
}

template <typename T>
std::string_view SceneObject::TypeInfo_name() {
    return TypeInfo::of<T>().name();
}

template <typename T>
bool SceneObject::component_is(size_t i, const TypeInfo* want) const {
    const TypeInfo* type = component_types_[i];
    if constexpr (std::is_final_v<T>) return type == want;
    else return type == want || want->accepts(*type, &casts_to<T>, components_[i].get());
}

template <typename T>
T* SceneObject::get_component() const {
    // The transform is not in the component list, but it is a component.
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) return t;
        return nullptr;
    } else {
        const TypeInfo* want = TypeInfo::slot<T>();
        const size_t n = component_types_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i].get();
            if (want ? component_is<T>(i, want) : dynamic_cast<T*>(c) != nullptr) {
                if (c->destroy_pending()) continue;
                assert(dynamic_cast<T*>(c) == static_cast<T*>(c));
                return static_cast<T*>(c);
            }
        }
        return nullptr;
    }
}

template <typename T>
void SceneObject::get_components(std::vector<T*>& out) const {
    if constexpr (!std::is_base_of_v<Component, T>) {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.push_back(t);
    } else {
        const TypeInfo* want = TypeInfo::slot<T>();
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroy_pending()) continue;
            if (want ? component_is<T>(i, want) : dynamic_cast<T*>(c) != nullptr)
                out.push_back(static_cast<T*>(c));
        }
    }
}

template <typename T>
T& SceneObject::add_component() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c), TypeInfo::of<T>());
    return ref;
}

template <typename T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Transform* c : transform_->children())
        if (T* t = c->object().get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <typename T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
template <typename T>
T& Component::require_component() const {
    return object_->require_component<T>();
}

}  // namespace engine
