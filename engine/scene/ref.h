#pragma once
// Ref<T>: a weak reference to a scene object or component. It reads as none
// once its target is destroyed. Dereferencing a none reference raises a fault
// that names the field the reference was bound to (a registered field of a
// component, bound when the component joins its object; an element of an
// array field also knows its index).
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/fault.h"
#include "engine/scene/object.h"

namespace engine {

// The field a reference belongs to, for fault lines: "PauseDailoug", "Panels[2]".
struct RefLabel {
    const char* field = nullptr;
    int32_t index = -1;
    std::string text() const {
        std::string t = field ? field : "";
        if (index >= 0) t += "[" + std::to_string(index) + "]";
        return t;
    }
};

[[noreturn]] void fault_missing_reference(ObjectId id, const RefLabel& label);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {
        label_ = other.label();
    }
    Ref(const Ref&) = default;
    // Assignment changes the target only: the reference stays bound to its field.
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        if (!label_.field) label_ = other.label_;
        return *this;
    }

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        T* p = get();
        if (!p) fault_missing_reference(id_, label_);
        return *p;
    }
    ObjectId id() const { return id_; }
    // True when a target was assigned (it may be gone since).
    bool assigned() const { return id_.slot != 0; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // The field this reference is bound to (set by the component registry).
    const RefLabel& label() const { return label_; }
    void bind(const char* field, int32_t index = -1) { label_ = {field, index}; }

private:
    ObjectId id_;
    RefLabel label_;
};

}  // namespace engine
