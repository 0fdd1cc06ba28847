#pragma once
// Components live on scene objects. Every component has `enabled` and the
// lifecycle calls the engine makes on all components (created, enabled,
// disabled, destroyed); behaviours add the per-frame calls.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "engine/scene/object.h"

namespace engine {

class SceneObject;
class Transform;
class TypeInfo;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    // The object's transform, held by the component itself: frame code reaches
    // it in one step, without going through the object.
    Transform& transform() const { return *transform_; }
    // Inline (scene_object.h).
    World& world() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    // Calls the enabled or disabled hook at once when the effective state changes.
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool active_and_enabled() const { return live_; }
    bool created() const { return created_; }

    // Deferred to the end of the frame.
    void destroy();
    bool destroy_pending() const { return destroy_pending_; }

    template <typename T>
    T* get_component() const;
    template <typename T>
    T& require_component() const;

    // Writes the fault line for a fault caught while the engine called this
    // component: the type, the object path, where, and what was missing.
    void log_fault(std::string_view where, std::string_view what) const;

    // Components come from pools of their size class (block_pool.h), so the
    // components of one type made together lie together.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Types aligned to a cache line (a hot run of fields starting a line): pool
    // blocks are aligned to 64 bytes when their size is a multiple of 64.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;

    // Lifecycle hooks.
    virtual void on_created() {}
    virtual void on_enabled() {}
    virtual void on_disabled() {}
    virtual void on_destroyed() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    Transform* transform_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    bool destroy_pending_ = false;
    bool destroyed_called_ = false;
};

}  // namespace engine
