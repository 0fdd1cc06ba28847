#pragma once
// Scene events: designer-bound lists of calls (target object, component type,
// operation, static argument) fired in order. SceneEventFloat's calls may
// instead receive the float the caller passes ("dynamic": true in scene data).
//
// Scene data: [{"target": "Canvas/Panel", "type": "UI_Custom",
//               "operation": "show_levelComplete", "arg": 1}, ...]
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/types/field_codec.h"
#include "engine/types/type_info.h"

namespace engine {

struct SceneEventCall {
    Ref<SceneObject> target;
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    OpArg arg;
    bool dynamic = false;  // takes the caller's float (SceneEventFloat only)
};

// Calls one operation on the component of `type` on `target`, catching a fault
// at the boundary. A missing target or component is a fault line too.
void invoke_operation(const SceneEventCall& call, const OpArg& arg);

class SceneEvent {
public:
    void fire() const;
    void add(SceneEventCall call) { calls.push_back(std::move(call)); }
    bool empty() const { return calls.empty(); }
    std::vector<SceneEventCall> calls;
};

class SceneEventFloat {
public:
    void fire(float value) const;
    void add(SceneEventCall call) { calls.push_back(std::move(call)); }
    bool empty() const { return calls.empty(); }
    std::vector<SceneEventCall> calls;
};

// Parses an argument of the operation's kind from JSON (nullopt when it does not fit).
bool parse_op_arg(ArgKind kind, const Json& j, OpArg& out);
Json op_arg_to_json(const OpArg& arg);

void read_scene_event_calls(std::vector<SceneEventCall>& calls, const Json& j, ReadContext& ctx,
                            bool allow_dynamic);
Json write_scene_event_calls(const std::vector<SceneEventCall>& calls);
void copy_scene_event_calls(const std::vector<SceneEventCall>& from,
                            std::vector<SceneEventCall>& to, const CopyContext& ctx);

template <>
struct FieldCodec<SceneEvent> {
    static std::string name() { return "scene event"; }
    static void read(SceneEvent& v, const Json& j, ReadContext& ctx) {
        read_scene_event_calls(v.calls, j, ctx, false);
    }
    static Json write(const SceneEvent& v) { return write_scene_event_calls(v.calls); }
    static void copy(const SceneEvent& from, SceneEvent& to, const CopyContext& ctx) {
        copy_scene_event_calls(from.calls, to.calls, ctx);
    }
};

template <>
struct FieldCodec<SceneEventFloat> {
    static std::string name() { return "scene event (float)"; }
    static void read(SceneEventFloat& v, const Json& j, ReadContext& ctx) {
        read_scene_event_calls(v.calls, j, ctx, true);
    }
    static Json write(const SceneEventFloat& v) { return write_scene_event_calls(v.calls); }
    static void copy(const SceneEventFloat& from, SceneEventFloat& to, const CopyContext& ctx) {
        copy_scene_event_calls(from.calls, to.calls, ctx);
    }
};

}  // namespace engine
