/*
 * Registered types live in one map, filled by Registry::insert and read by name afterwards. Each
 * description is held by pointer, so its address stays fixed and serves as the type's identity.
 * Lookups of fields, operations and sequences climb from a type through its bases, so a derived
 * entry hides a base entry of the same name. Cast answers are cached per type in bits indexed by
 * registration order.
 */
#include "engine/types/type_registry.h"

#include <cassert>
#include <deque>


namespace engine {
namespace {
// A function-local static is built on first use. Registrations run while other source files
// initialise their globals, in no fixed order, so a plain global map might not exist yet.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> t;
    return t;
}
}  // namespace

const TypeInfo* Registry::find(std::string_view name) {
    auto& t = types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Registry::all() {
    return types();
}

TypeInfo& Registry::insert(const char* name) {
    auto& t = types();
    assert(!t.count(name) && "component type registered twice");
    auto info = std::make_unique<TypeInfo>();
    info->name_ = name;
    static uint32_t next_index = 0;
    info->index_ = next_index++;
    // Taken before the pointer is moved into the map; the move transfers ownership but leaves the
    // object where it is.
    TypeInfo& ref = *info;
    t.emplace(name, std::move(info));
    return ref;
}

std::string_view arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::none: return "none";
        case ArgKind::int_value: return "int";
        case ArgKind::float_value: return "float";
        case ArgKind::bool_value: return "bool";
        case ArgKind::string_value: return "string";
    }
    return "none";
}

// A type counts as one of itself. Comparing addresses is enough, as the registry keeps one
// description per registered type.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

bool TypeInfo::learn_cast(const TypeInfo& from, bool (*is_this)(Component*), Component* c) const {
    const bool yes = is_this(c);
    const uint32_t i = from.index_;
    // Index 70 uses bit 6 of word 1. The known bit is set for a "no" as well, so that negative
    // answers are not worked out again. Types past the cache size are cast anew on each call.
    if (i < cast_cache_size) {
        const uint64_t bit = uint64_t(1) << (i % 64);
        cast_known_[i / 64] |= bit;
        if (yes) cast_yes_[i / 64] |= bit;
    }
    return yes;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OperationInfo& o : t->operations_)
            if (o.name == name) return &o;
    return nullptr;
}

const SequenceInfo* TypeInfo::sequence(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const SequenceInfo& s : t->sequences_)
            if (s.name == name) return &s;
    return nullptr;
}

// Each call stores a new copy, even of a name seen before, and nothing is released.
const char* intern(std::string name) {
    static std::deque<std::string> names;  // a deque never moves its elements
    return names.emplace_back(std::move(name)).c_str();
}

void TypeInfo::bind_fields(Component& c) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields_)
            if (f.binds) f.access->bind(c);
}

void TypeInfo::all_fields(std::vector<const FieldInfo*>& out) const {
    // Recursing before appending puts the root type's fields first, the reverse of the lookup
    // order. `out` is added to, not cleared.
    if (const TypeInfo* b = base()) b->all_fields(out);
    for (const FieldInfo& f : fields_) out.push_back(&f);
}

}  // namespace engine
