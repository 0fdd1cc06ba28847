#pragma once
// The registry of component types. Each type is described once, next to its
// class, in the namespace of the class (components include
// engine/data/registry.h, which adds the codecs of references to scene objects
// and components):
//
//   ENGINE_TYPE(LevelHandler, "LevelHandler") {
//       t.field("totalkilled", &LevelHandler::totalkilled);
//       t.operation("enemy_killed", &LevelHandler::enemy_killed);
//       t.sequence("removeSquad", &LevelHandler::removeSquad);
//   }
//
// The description is two plain functions (nothing runs before main); the
// layer's install function declares them (ENGINE_TYPE_DECLARE(LevelHandler) in
// the same namespace) and adds the type with engine::add_type<LevelHandler>().
// A type that is not added is unknown to scene files, which then fail to load.
//
// Types derived from a registered type call t.base<Base>() and inherit its
// fields, operations and sequences.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/types/field_codec.h"
#include "engine/types/phase.h"
#include "engine/types/type_info.h"

namespace engine {

class Behaviour;
class Component;

// Keeps a copy of a name for the program's lifetime (field names that references point at).
const char* intern(std::string name);

class Registry {
public:
    static const TypeInfo* find(std::string_view name);
    static const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& all();

    // Adds T once; adding it again changes nothing.
    template <typename T, typename Describe>
    static void add(const char* name, Describe describe);

private:
    static TypeInfo& insert(const char* name);
};

// The type of &T::on_frame names the class that declares the function, so it differs from
// Behaviour's as soon as T or a class between them overrides it. Nothing has to be instantiated or
// called. A type that overrides on_frame and on_fixed_step gets 1 | 4 = 5; one that is not a
// Behaviour gets 0.
template <typename T>
constexpr uint8_t phases_of() {
    uint8_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Behaviour::*)()>)
            mask |= 1u << int(Phase::frame);
        if constexpr (!std::is_same_v<decltype(&T::on_late_frame), void (Behaviour::*)()>)
            mask |= 1u << int(Phase::late_frame);
        if constexpr (!std::is_same_v<decltype(&T::on_fixed_step), void (Behaviour::*)()>)
            mask |= 1u << int(Phase::fixed_step);
    }
    return mask;
}

// Joins a member pointer to the codec of its type behind the FieldAccess interface. The component
// passed in must really be a C, as static_cast does not check.
template <typename C, typename F>
class MemberField final : public FieldAccess {
public:
    MemberField(F C::*member, const char* name) : member_(member), name_(name) {}
    void read(Component& c, const Json& value, ReadContext& ctx) const override {
        FieldCodec<F>::read(static_cast<C&>(c).*member_, value, ctx);
        // Reading can replace the elements of an array, and the new ones do not know their field
        // yet, so binding is repeated after each read and copy.
        rebind(c);
    }
    Json write(const Component& c) const override {
        return FieldCodec<F>::write(static_cast<const C&>(c).*member_);
    }
    void copy(const Component& from, Component& to, const CopyContext& ctx) const override {
        FieldCodec<F>::copy(static_cast<const C&>(from).*member_, static_cast<C&>(to).*member_,
                            ctx);
        rebind(to);
    }
    void bind(Component& c) const override {
        // For fields without references this compiles to nothing, and `name_` is then an empty
        // string.
        if constexpr (BindsReferences<F>) FieldCodec<F>::bind(static_cast<C&>(c).*member_, name_);
    }

private:
    // Array elements read or copied anew learn their field and index.
    void rebind(Component& c) const { bind(c); }
    F C::*member_;
    // Not owned: the string must outlive this object and the references bound to it, which is why
    // the builder passes an interned name or a literal.
    const char* name_;
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        // Stores the function, not its result: the base may be registered later, in another source
        // file, and its slot would still be empty now. TypeInfo::base() calls it on demand, so it
        // must not be used before the base is registered.
        info_.base_ = &TypeInfo::of<B>;
        return *this;
    }

    // The member may be declared in a base class that is not registered itself; its pointer
    // converts implicitly to one of T.
    template <typename C, typename F>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        // References name their field as "Type.field" in fault lines.
        const char* label = BindsReferences<F> ? intern(info_.name_ + "." + name) : "";
        // The label above is built first because `name` is moved from here.
        info_.fields_.push_back({std::move(name), &FieldCodec<F>::name,
                                 std::make_shared<MemberField<T, F>>(member, label),
                                 BindsReferences<F>});
        return *this;
    }

    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)()) {
        return add_op<C>(std::move(name), ArgKind::none,
                         [fn](C& c, const OpArg&) { (c.*fn)(); });
    }
    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)(int)) {
        // std::get throws std::bad_variant_access when the argument holds another type, with no
        // conversion: an int 3 does not serve an operation that takes a float. Callers must
        // therefore build the argument to match the recorded ArgKind.
        return add_op<C>(std::move(name), ArgKind::int_value,
                         [fn](C& c, const OpArg& a) { (c.*fn)(std::get<int>(a)); });
    }
    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)(float)) {
        return add_op<C>(std::move(name), ArgKind::float_value,
                         [fn](C& c, const OpArg& a) { (c.*fn)(std::get<float>(a)); });
    }
    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)(bool)) {
        return add_op<C>(std::move(name), ArgKind::bool_value,
                         [fn](C& c, const OpArg& a) { (c.*fn)(std::get<bool>(a)); });
    }
    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)(std::string)) {
        return add_op<C>(std::move(name), ArgKind::string_value,
                         [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
    }
    template <typename C>
    TypeBuilder& operation(std::string name, void (C::*fn)(const std::string&)) {
        return add_op<C>(std::move(name), ArgKind::string_value,
                         [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
    }

    template <typename C>
    TypeBuilder& sequence(std::string name, Sequence (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Behaviour, C>);
        // The stored callable creates a new Sequence on each call, for the behaviour it is given.
        info_.sequences_.push_back(
            {std::move(name), [fn](Behaviour& b) { return (static_cast<T&>(b).*fn)(); }});
        return *this;
    }

private:
    // Wraps a function taking C& in one taking Component&. The cast goes to T, the registered
    // type, and T& then converts to C&, so operations declared in a base class work as well.
    template <typename C, typename F>
    TypeBuilder& add_op(std::string name, ArgKind kind, F f) {
        static_assert(std::is_base_of_v<C, T>);
        info_.operations_.push_back(
            {std::move(name), kind, [f](Component& c, const OpArg& a) { f(static_cast<T&>(c), a); }});
        return *this;
    }
    TypeInfo& info_;
};

template <typename T, typename Describe>
void Registry::add(const char* name, Describe describe) {
    static_assert(std::is_base_of_v<Component, T>);
    if (TypeInfo::slot<T>()) return;
    TypeInfo& info = insert(name);
    TypeInfo::slot<T>() = &info;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    info.is_behaviour_ = std::is_base_of_v<Behaviour, T>;
    info.phases_ = phases_of<T>();
    TypeBuilder<T> builder(info);
    describe(builder);
}

// The name a type's description gives it (see ENGINE_TYPE).
struct TypeName {
    const char* name;
};

// Adds the type described by ENGINE_TYPE(T, ...) (found next to T's namespace).
template <typename T>
void add_type() {
    TypeBuilder<T>* none = nullptr;
    Registry::add<T>(type_name(none).name, [](TypeBuilder<T>& t) { describe_type(t); });
}

}  // namespace engine

// Defines the description of Type (the body that follows uses `t`, a
// TypeBuilder<Type>) and its name in scene files.
#define ENGINE_TYPE(Type, Name)                                                      \
    ::engine::TypeName type_name(::engine::TypeBuilder<Type>*) { return {Name}; }   \
    void describe_type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)
// Declares the description of Type where an install function adds it.
#define ENGINE_TYPE_DECLARE(Type)                             \
    ::engine::TypeName type_name(::engine::TypeBuilder<Type>*); \
    void describe_type(::engine::TypeBuilder<Type>& t)
