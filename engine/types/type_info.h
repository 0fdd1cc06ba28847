#pragma once
// The description of a component type by the name scene data uses: its
// fields, the operations scene events and buttons may call, and the sequences
// that can be started by name. One registration per class, next to the class
// (see registry.h).
#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/sequence/sequence.h"

namespace engine {

class Component;
class Behaviour;
class ReadContext;
class CopyContext;

using Json = nlohmann::json;

// Reads, writes and copies one field of a component.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void read(Component& c, const Json& value, ReadContext& ctx) const = 0;
    virtual Json write(const Component& c) const = 0;
    virtual void copy(const Component& from, Component& to, const CopyContext& ctx) const = 0;
    // Tells the references held in the field which field they are (fault lines).
    virtual void bind(Component&) const {}
};

struct FieldInfo {
    std::string name;
    // For messages and the validator; a function, as the names of referenced
    // component types are known only once every type is registered.
    std::string (*type_name)();
    std::shared_ptr<const FieldAccess> access;
    // The field holds references, which are bound to its name (FieldAccess::bind).
    bool binds = false;
};

// The argument of an operation called from a scene event, a button or the console.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind : uint8_t { none, int_value, float_value, bool_value, string_value };
std::string_view arg_kind_name(ArgKind kind);

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const OpArg&)> invoke;
};

struct SequenceInfo {
    std::string name;
    std::function<Sequence(Behaviour&)> make;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_ ? &base_() : nullptr; }
    bool is_a(const TypeInfo& other) const;
    bool is_behaviour() const { return is_behaviour_; }
    bool is_abstract() const { return !factory_; }
    // Which per-frame calls the type overrides (bit i = Phase i).
    uint8_t phases() const { return phases_; }
    std::unique_ptr<Component> create() const;

    // Own first, then the bases'.
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    const SequenceInfo* sequence(std::string_view name) const;
    // Every field, bases' first.
    void all_fields(std::vector<const FieldInfo*>& out) const;
    // Binds the reference fields of a new component of this type to their names.
    void bind_fields(Component& c) const;
    const std::vector<FieldInfo>& own_fields() const { return fields_; }
    const std::vector<OperationInfo>& own_operations() const { return operations_; }
    const std::vector<SequenceInfo>& own_sequences() const { return sequences_; }

    // Registration order: the index of the component lookup's cast cache.
    uint32_t index() const { return index_; }
    // Whether a component of type `from` is one of this type (the same type or
    // one derived from it, as C++ sees it). The answer for each pair is learned
    // once from `is_this` (a cast of a component of type `from`) and kept.
    bool accepts(const TypeInfo& from, bool (*is_this)(Component*), Component* c) const {
        if (&from == this) return true;
        const uint32_t i = from.index_;
        if (i < cast_cache_size) {
            const uint64_t bit = uint64_t(1) << (i % 64);
            if (cast_known_[i / 64] & bit) return (cast_yes_[i / 64] & bit) != 0;
        }
        return learn_cast(from, is_this, c);
    }

    template <typename T>
    static const TypeInfo& of() {
        assert(slot<T>() && "component type is not registered");
        return *slot<T>();
    }
    template <typename T>
    static const TypeInfo*& slot() {
        static const TypeInfo* info = nullptr;
        return info;
    }

private:
    template <typename T>
    friend class TypeBuilder;
    friend class Registry;
    bool learn_cast(const TypeInfo& from, bool (*is_this)(Component*), Component* c) const;

    static constexpr uint32_t cast_cache_size = 1024;
    std::string name_;
    uint32_t index_ = 0;
    mutable std::array<uint64_t, cast_cache_size / 64> cast_known_{}, cast_yes_{};
    const TypeInfo& (*base_)() = nullptr;
    std::unique_ptr<Component> (*factory_)() = nullptr;
    bool is_behaviour_ = false;
    uint8_t phases_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::vector<SequenceInfo> sequences_;
};

}  // namespace engine
