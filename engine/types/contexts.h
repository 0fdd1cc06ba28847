#pragma once
// What field readers and copiers need from the loader and the copier.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/types/data_error.h"
#include "engine/types/type_info.h"

namespace engine {

class Object;
class SceneObject;

class ReadContext {
public:
    virtual ~ReadContext() = default;
    // A path from the scene root ("Canvas/Panel"), "#id", or "." for the
    // root of the prefab being read. Raises a DataError when it names nothing.
    virtual SceneObject& resolve_object(std::string_view path) = 0;
    // The template root of a prefab, loaded on first use.
    virtual SceneObject& resolve_prefab(std::string_view name) = 0;
    // Raises a DataError naming the file, object path and field.
    [[noreturn]] virtual void fail(const std::string& message) = 0;
    // The path text a reference to this object is written as (dump, console).
    static std::string path_of(const Object* target);
};

class CopyContext {
public:
    // The copy of an object or component inside the copied hierarchy, or the
    // original when it lies outside.
    Object* remap(Object* original) const {
        if (!original) return nullptr;
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> map;
};

}  // namespace engine
