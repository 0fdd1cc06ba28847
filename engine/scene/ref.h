#pragma once
// Ref<T>: a weak reference to a scene object or component. It reads as none
// once its target is destroyed. Dereferencing a none reference raises a fault.
#include <string>
#include <type_traits>

#include "engine/core/fault.h"
#include "engine/scene/object.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        T* p = get();
        if (!p) throw Fault(id_.slot ? "a reference whose target was destroyed"
                                     : "an unassigned reference");
        return *p;
    }
    ObjectId id() const { return id_; }
    // True when a target was assigned (it may be gone since).
    bool assigned() const { return id_.slot != 0; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    ObjectId id_;
};

}  // namespace engine
