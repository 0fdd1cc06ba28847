/*
 * Creates components through their type's factory, takes their memory from size-class pools, and
 * passes changes of enabling and requests for destruction on to the world. The new and delete
 * operators pair up by size and alignment alone, so both sides must reach the same decision for a
 * block. Fault lines can be written even while the type or object is still null.
 */
#include "engine/scene/component.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/scene/internal/block_pool.h"
#include "engine/scene/internal/world_internal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/type_info.h"

namespace engine {

// Here, where a component is a complete type (the type registry lies below the scene layer).
std::unique_ptr<Component> TypeInfo::create() const {
    assert(factory_);
    return factory_();
}

void* Component::operator new(std::size_t size) {
    if (BlockPool* pool = BlockPool::for_component(size)) return pool->allocate();
    return ::operator new(size);
}

void Component::operator delete(void* block, std::size_t size) noexcept {
    if (BlockPool* pool = BlockPool::for_component(size)) pool->release(block);
    else ::operator delete(block);
}

void* Component::operator new(std::size_t size, std::align_val_t align) {
    // A 192-byte type aligned to 64 passes, since 192 is a multiple of 64; an alignment of 128
    // exceeds the pool's 64 and goes to the heap.
    if (std::size_t(align) <= BlockPool::block_alignment && size % std::size_t(align) == 0)
        return operator new(size);
    return ::operator new(size, align);
}

void Component::operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
    if (std::size_t(align) <= BlockPool::block_alignment && size % std::size_t(align) == 0)
        operator delete(block, size);
    else ::operator delete(block, align);
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an unspawned object only the flag changes, as when clone_tree carries it over to a copy.
    if (object_->spawned()) WorldInternal::refresh_live(object_->world(), *this);
}

void Component::destroy() { WorldInternal::request_destroy(object_->world(), *this); }

void Component::log_fault(std::string_view where, std::string_view what) const {
    std::string line = "Fault in ";
    line += type_ ? type_->name() : std::string("component");
    line += " on \"";
    line += object_ ? object_->path() : std::string("?");
    line += "\" (";
    line += where;
    line += "): ";
    line += what;
    Log::fault(line);
}

}  // namespace engine
