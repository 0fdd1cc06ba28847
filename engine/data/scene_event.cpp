/*
 * Fires designer-bound calls on scene objects and converts those calls between JSON, memory and
 * cloned objects. Reading turns the names in the data into a target reference plus type and
 * operation pointers and checks the argument's kind, so firing just finds the component and
 * invokes. Both event classes fire through invoke_operation, which turns a failed call into a log
 * line and lets the rest of the list run. Reading needs the target's components to exist already;
 * SceneReader provides this by reading fields after all objects are built.
 */
#include "engine/data/scene_event.h"

#include <climits>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/types/json_text.h"

namespace engine {

// Passes `arg`, not call.arg, so that a dynamic call can carry the caller's float. `type` and
// `operation` must be set even when the target is gone, because the fault lines name them. Target
// and component are looked up at each firing, since either may have gone after the data was read.
// An exception other than Fault leaves the function and ends the list being fired.
void invoke_operation(const SceneEventCall& call, const OpArg& arg) {
    SceneObject* target = call.target.get();
    if (!target) {
        Log::fault("Fault in scene event call " + call.type->name() + "." + call.operation->name +
                   ": its target object is gone");
        return;
    }
    Component* c = target->get_component(*call.type);
    if (!c) {
        Log::fault("Fault in scene event call " + call.type->name() + "." + call.operation->name +
                   ": \"" + target->path() + "\" has no " + call.type->name());
        return;
    }
    try {
        call.operation->invoke(*c, arg);
    } catch (const Fault& f) {
        c->log_fault(call.operation->name, f.what());
    }
}

void SceneEvent::fire() const {
    for (const SceneEventCall& call : calls) invoke_operation(call, call.arg);
}

void SceneEventFloat::fire(float value) const {
    for (const SceneEventCall& call : calls) {
        if (call.dynamic) invoke_operation(call, OpArg(value));
        else invoke_operation(call, call.arg);
    }
}

// Writes `out` only on success. Kinds are strict: 1.0 is not an int and 1 is not a bool, but a
// float also takes an integer literal such as 1.
bool parse_op_arg(ArgKind kind, const Json& j, OpArg& out) {
    switch (kind) {
        case ArgKind::none:
            if (!j.is_null()) return false;
            out = std::monostate{};
            return true;
        case ArgKind::int_value:
            if (!j.is_number_integer()) return false;
            // The JSON library stores non-negative literals as unsigned, so they are compared
            // unsigned: 18446744073709551615 fetched as int64_t would turn into -1 and pass the
            // range test.
            if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT_MAX)
                                       : j.get<int64_t>() < INT_MIN || j.get<int64_t>() > INT_MAX)
                return false;
            out = j.get<int>();
            return true;
        case ArgKind::float_value:
            if (!j.is_number()) return false;
            if (float f = 0; json_to_float(j, f)) {
                out = f;
                return true;
            }
            return false;
        case ArgKind::bool_value:
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
            return true;
        case ArgKind::string_value:
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
    }
    return false;
}

Json op_arg_to_json(const OpArg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            // monostate becomes null, the one value parse_op_arg accepts for an operation without
            // an argument.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return nullptr;
            else return v;
        },
        arg);
}

void read_scene_event_calls(std::vector<SceneEventCall>& calls, const Json& j, ReadContext& ctx,
                            bool allow_dynamic) {
    if (!j.is_array()) ctx.fail("expected an array of calls, got " + excerpt(j));
    calls.clear();
    for (const Json& c : j) {
        if (!c.is_object()) ctx.fail("expected a call object, got " + excerpt(c));
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "type" && k != "operation" && k != "arg" && k != "dynamic")
                ctx.fail("unknown key \"" + excerpt(k) + "\" in a scene event call");
        }
        if (!c.contains("target") || !c["target"].is_string())
            ctx.fail("a scene event call needs a \"target\" object path");
        if (!c.contains("type") || !c["type"].is_string())
            ctx.fail("a scene event call needs a component \"type\"");
        if (!c.contains("operation") || !c["operation"].is_string())
            ctx.fail("a scene event call needs an \"operation\"");
        SceneEventCall call;
        std::string path = c["target"].get<std::string>();
        call.target = &ctx.resolve_object(path);
        std::string type = c["type"].get<std::string>();
        call.type = Registry::find(type);
        if (!call.type)
            ctx.fail("unknown component type \"" + excerpt(type) + "\" in a scene event call");
        std::string op = c["operation"].get<std::string>();
        call.operation = call.type->operation(op);
        if (!call.operation) ctx.fail(type + " has no operation \"" + excerpt(op) + "\"");
        // Refuses a bad binding while the file is being read, rather than at the first firing.
        if (!call.target->get_component(*call.type))
            ctx.fail("\"" + path + "\" has no " + type + " component for the scene event call");
        call.dynamic = c.value("dynamic", false);
        if (call.dynamic) {
            if (!allow_dynamic) ctx.fail("this scene event passes no value (\"dynamic\")");
            // SceneEventFloat::fire hands its float over without looking at the operation's kind,
            // so the match has to be settled here. An "arg" given beside "dynamic": true is not
            // read.
            if (call.operation->arg != ArgKind::float_value)
                ctx.fail(type + "." + op + " takes no float for a dynamic call");
        } else {
            // An absent "arg" counts as null, which fits an operation without an argument and is
            // refused for the other kinds.
            Json arg = c.contains("arg") ? c["arg"] : Json(nullptr);
            if (!parse_op_arg(call.operation->arg, arg, call.arg))
                ctx.fail(type + "." + op + " takes " +
                         std::string(arg_kind_name(call.operation->arg)) + ", got " + excerpt(arg));
        }
        calls.push_back(std::move(call));
    }
}

Json write_scene_event_calls(const std::vector<SceneEventCall>& calls) {
    Json a = Json::array();
    for (const SceneEventCall& c : calls) {
        Json o;
        o["target"] = c.target ? Json(ReadContext::path_of(c.target.get())) : Json(nullptr);
        o["type"] = c.type->name();
        o["operation"] = c.operation->name;
        // Default values are left out: reading takes an absent "dynamic" as false and an absent
        // "arg" as no argument.
        if (c.dynamic) o["dynamic"] = true;
        else if (!std::holds_alternative<std::monostate>(c.arg)) o["arg"] = op_arg_to_json(c.arg);
        a.push_back(o);
    }
    return a;
}

void copy_scene_event_calls(const std::vector<SceneEventCall>& from,
                            std::vector<SceneEventCall>& to, const CopyContext& ctx) {
    to = from;
    // The plain copy still points at the source's objects; without the remap, a cloned prefab's
    // events would act on the template.
    for (SceneEventCall& c : to) c.target = static_cast<SceneObject*>(ctx.remap(c.target.get()));
}

}  // namespace engine
