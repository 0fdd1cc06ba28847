#pragma once
// The field codec of references (Ref<T>) to scene objects and components.
#include <string>
#include <type_traits>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/types/contexts.h"
#include "engine/types/field_codec.h"
#include "engine/types/json_text.h"

namespace engine {

// References: a path string ("Canvas/Panel", "#id"), null, or {"prefab": "Name"}.
// A component reference names the object; the component of the field's type
// on it is taken.
template <typename T>
struct FieldCodec<Ref<T>> {
    static std::string name() {
        if constexpr (std::is_same_v<T, SceneObject>) return "object";
        else return "ref " + TypeInfo::of<T>().name();
    }
    static T* pick(SceneObject& o, const std::string& what, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return &o;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return &o.transform();
        } else {
            T* c = o.get_component<T>();
            if (!c) ctx.fail(what + " has no " + TypeInfo::of<T>().name() + " component");
            return c;
        }
    }
    static void read(Ref<T>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
        } else if (j.is_string()) {
            auto path = j.get<std::string>();
            v = pick(ctx.resolve_object(path), "\"" + path + "\"", ctx);
        } else if (j.is_object() && j.size() == 1 && j.contains("prefab") && j["prefab"].is_string()) {
            auto prefab = j["prefab"].get<std::string>();
            v = pick(ctx.resolve_prefab(prefab), "prefab \"" + prefab + "\"", ctx);
        } else {
            ctx.fail("expected an object path, null or {\"prefab\": name}, got " + excerpt(j));
        }
    }
    static Json write(const Ref<T>& v) {
        if (!v) return nullptr;
        return ReadContext::path_of(v.get());
    }
    static void copy(const Ref<T>& from, Ref<T>& to, const CopyContext& ctx) {
        to = static_cast<T*>(ctx.remap(from.get()));
    }
    static void bind(Ref<T>& v, const char* field) { v.bind(field); }
};

}  // namespace engine
