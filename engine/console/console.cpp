#include "engine/console/console.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "engine/data/field_codec.h"
#include "engine/data/json_text.h"
#include "engine/data/registry.h"
#include "engine/data/scene_event.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"

namespace engine {
namespace {

struct Command {
    std::string usage;
    Console::Handler handler;
};

std::map<std::string, Command, std::less<>>& commands() {
    static std::map<std::string, Command, std::less<>> c;
    return c;
}

// Field values set from the console resolve paths in the live world.
class WorldReadContext final : public ReadContext {
public:
    explicit WorldReadContext(World& w) : world_(w) {}
    SceneObject& resolve_object(std::string_view path) override {
        if (SceneObject* o = world_.find_path(path)) return *o;
        fail("no object at path \"" + excerpt(path) + "\"");
    }
    SceneObject& resolve_prefab(std::string_view name) override { return world_.prefab(name); }
    [[noreturn]] void fail(const std::string& message) override { throw DataError(message); }

private:
    World& world_;
};

// A value as in scene data (JSON), or a bare word as a string. Values nest at
// most as deep as scene data, numbers stay in the double range and text is UTF-8.
Json parse_value(std::string_view text) {
    if (!valid_utf8(text)) throw DataError("the value \"" + excerpt(text) + "\" is not UTF-8 text");
    if (nesting_too_deep_at(text) != std::string_view::npos)
        throw DataError("the value nests deeper than " + std::to_string(json_depth_limit) + " levels");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error&) {
        return Json(std::string(text));  // a bare word is a string
    } catch (const Json::exception&) {
        throw DataError("the number " + excerpt(text) + " is out of range");
    }
}

// JSON text of a value for the log: bytes that are not UTF-8 show as U+FFFD.
std::string json_text(const Json& j, int indent = -1) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const std::string_view builtin_names[] = {
    "frames", "seconds", "call",   "start",   "set",           "get",     "expect",
    "expect-active", "activate", "deactivate", "destroy", "load", "timescale", "dump",
    "expect-log", "expect-no-log", "echo", "quit", "expect-setting", "setting"};

Json dump_object(const SceneObject& o) {
    Json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.active_self();
    j["active_in_hierarchy"] = o.active_in_hierarchy();
    const Transform& t = o.transform();
    j["position"] = FieldCodec<Vec3>::write(t.local_position());
    j["rotation"] = FieldCodec<Vec3>::write(t.local_euler_angles());
    j["scale"] = FieldCodec<Vec3>::write(t.local_scale());
    j["world_position"] = FieldCodec<Vec3>::write(t.position());
    Json comps = Json::array();
    std::vector<const FieldInfo*> fields;
    for (const auto& c : o.components()) {
        Json cj;
        cj["type"] = c->type().name();
        cj["enabled"] = c->enabled();
        Json fj = Json::object();
        fields.clear();
        c->type().all_fields(fields);
        for (const FieldInfo* f : fields) fj[f->name] = f->access->write(*c);
        cj["fields"] = fj;
        comps.push_back(cj);
    }
    j["components"] = comps;
    Json kids = Json::array();
    for (const Transform* k : t.children()) kids.push_back(k->object().name());
    j["children"] = kids;
    return j;
}

}  // namespace

bool json_close(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!json_close(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !json_close(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

Console::Console(World& world) : world_(world) {}
Console::~Console() = default;

void Console::add_command(std::string name, std::string usage, Handler handler) {
    commands()[std::move(name)] = Command{std::move(usage), std::move(handler)};
}

Console::Args Console::tokenize(std::string_view line) {
    Args out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                tok += line[i++];
            }
            if (i >= line.size()) throw DataError("unterminated quote");
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

std::pair<std::string, std::string> Console::split_member(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw DataError("expected Type.member, got \"" + excerpt(text) + "\"");
    return {text.substr(0, dot), text.substr(dot + 1)};
}

SceneObject& Console::object_at(const std::string& path) {
    if (SceneObject* o = world_.find_path(path)) return *o;
    throw DataError("no object at path \"" + excerpt(path) + "\"");
}

Component& Console::component_at(const std::string& path, const std::string& type_name) {
    SceneObject& o = object_at(path);
    const TypeInfo* type = Registry::find(type_name);
    if (!type) throw DataError("unknown component type \"" + excerpt(type_name) + "\"");
    Component* c = o.get_component(*type);
    if (!c) throw DataError("\"" + excerpt(path) + "\" has no " + type_name + " component");
    return *c;
}

// Text of several lines (a dump) goes to the log one line at a time.
void Console::print(const std::string& text) {
    output_.push_back(text);
    std::string_view rest = text;
    for (;;) {
        size_t nl = rest.find('\n');
        Log::info(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
}

int Console::run_file(const std::string& path) {
    std::string text;
    try {
        text = read_data_file(path, path);
    } catch (const DataError& e) {
        Log::error(std::string(e.what()) + " (a console script)");
        return 2;
    }
    return run_text(text, path);
}

int Console::run_text(std::string_view text, const std::string& label) {
    size_t line_no = 0;
    size_t pos = 0;
    while (pos <= text.size() && !quit_) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        try {
            execute(line);
        } catch (const ExpectationFailed& e) {
            Log::error(label + ":" + std::to_string(line_no) + ": expectation failed: " + e.what());
            return 1;
        } catch (const DataError& e) {
            Log::error(label + ":" + std::to_string(line_no) + ": " + e.what());
            return 2;
        }
        if (world_.quit_requested()) quit_ = true;
        if (end == text.size()) break;
    }
    return 0;
}

void Console::execute(std::string_view raw) {
    std::string_view line = raw;
    // Strip comments that start a line or follow whitespace.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            line = line.substr(0, i);
            break;
        }
    }
    Args args = tokenize(line);
    if (args.empty()) return;
    std::string cmd = args.front();
    args.erase(args.begin());
    size_t at = line.find(cmd) + cmd.size();
    std::string_view rest = line.substr(at);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    for (std::string_view b : builtin_names)
        if (cmd == b) return builtin(cmd, args, rest);
    auto& cmds = commands();
    if (auto it = cmds.find(cmd); it != cmds.end()) return it->second.handler(*this, args, rest);
    throw DataError("unknown command \"" + excerpt(cmd) + "\"");
}

void Console::builtin(const std::string& cmd, const Args& args, std::string_view rest) {
    auto need = [&](size_t n, const char* usage) {
        if (args.size() < n) throw DataError("usage: " + std::string(usage));
    };
    auto number = [&](const std::string& s, const char* usage) {
        try {
            size_t used = 0;
            double v = std::stod(s, &used);
            if (used != s.size() || !std::isfinite(v)) throw std::invalid_argument(s);
            return v;
        } catch (const std::exception&) {
            throw DataError("usage: " + std::string(usage) + " (\"" + excerpt(s) + "\" is not a number)");
        }
    };
    // Frames or seconds of frames one command steps: finite, and at most
    // max_frames_per_request frames.
    auto frame_count = [&](double frames, const char* usage) {
        if (frames > max_frames_per_request)
            throw DataError("usage: " + std::string(usage) + " (at most " +
                            std::to_string(long(max_frames_per_request)) + " frames at a time)");
    };
    // The raw text after the first `skip` tokens.
    auto tail = [&](size_t skip) {
        std::string_view r = rest;
        for (size_t i = 0; i < skip; ++i) {
            size_t p = r.find(args[i]);
            r = r.substr(p + args[i].size());
            if (!r.empty() && r.front() == '"') r.remove_prefix(1);
        }
        while (!r.empty() && std::isspace(static_cast<unsigned char>(r.front()))) r.remove_prefix(1);
        return r;
    };

    if (cmd == "frames") {
        need(1, "frames N");
        double n = number(args[0], "frames N");
        if (n < 0 || n != std::floor(n)) throw DataError("usage: frames N (a whole number)");
        frame_count(n, "frames N");
        world_.step_frames(int(n), frame_time);
    } else if (cmd == "seconds") {
        need(1, "seconds S");
        double s = number(args[0], "seconds S");
        if (s < 0) throw DataError("usage: seconds S (not negative)");
        frame_count(s / double(frame_time), "seconds S");
        world_.step_seconds(s, frame_time);
    } else if (cmd == "call" || cmd == "start") {
        need(2, cmd == "call" ? "call PATH Type.operation [ARG]" : "start PATH Type.sequence");
        // Named copies: lambdas below capture them (structured bindings cannot be).
        const auto split = split_member(args[1]);
        const std::string& type = split.first;
        const std::string& member = split.second;
        Component& c = component_at(args[0], type);
        if (cmd == "start") {
            auto* b = dynamic_cast<Behaviour*>(&c);
            if (!b || !c.type().sequence(member))
                throw DataError(type + " has no sequence \"" + excerpt(member) + "\"");
            world_.guarded(c, "console start", [&] { b->start_sequence(member); });
            return;
        }
        const OperationInfo* op = c.type().operation(member);
        if (!op) throw DataError(type + " has no operation \"" + excerpt(member) + "\"");
        OpArg arg;
        Json value = args.size() > 2 ? parse_value(tail(2)) : Json(nullptr);
        if (!parse_op_arg(op->arg, value, arg))
            throw DataError(type + "." + member + " takes " + std::string(arg_kind_name(op->arg)) +
                            ", got " + excerpt(value));
        world_.guarded(c, member.c_str(), [&] { op->invoke(c, arg); });
    } else if (cmd == "set" || cmd == "get" || cmd == "expect") {
        need(cmd == "get" ? 2 : 3, "set|expect PATH Type.field VALUE, get PATH Type.field");
        auto [type, member] = split_member(args[1]);
        Component& c = component_at(args[0], type);
        const FieldInfo* f = c.type().field(member);
        if (!f) throw DataError(type + " has no field \"" + excerpt(member) + "\"");
        if (cmd == "get") {
            print(args[0] + " " + args[1] + " = " + json_text(f->access->write(c)));
            return;
        }
        Json value = parse_value(tail(2));
        if (cmd == "set") {
            WorldReadContext ctx(world_);
            try {
                f->access->read(c, value, ctx);
            } catch (const DataError& e) {
                throw DataError(excerpt(args[0]) + " " + excerpt(args[1]) + ": " + e.what());
            }
            return;
        }
        Json actual = f->access->write(c);
        if (!json_close(actual, value))
            throw ExpectationFailed(args[0] + " " + args[1] + " is " + excerpt(actual, 400) +
                                    ", expected " + excerpt(value, 400));
    } else if (cmd == "expect-active") {
        need(2, "expect-active PATH true|false");
        SceneObject& o = object_at(args[0]);
        if (args[1] != "true" && args[1] != "false")
            throw DataError("usage: expect-active PATH true|false");
        bool want = args[1] == "true";
        if (o.active_in_hierarchy() != want)
            throw ExpectationFailed("\"" + excerpt(args[0]) + "\" is " +
                                    (o.active_in_hierarchy() ? "active" : "inactive"));
    } else if (cmd == "activate" || cmd == "deactivate") {
        need(1, "activate|deactivate PATH");
        object_at(args[0]).set_active(cmd == "activate");
    } else if (cmd == "destroy") {
        need(1, "destroy PATH");
        object_at(args[0]).destroy();
    } else if (cmd == "load") {
        need(1, "load NAME");
        world_.load_scene_now(args[0]);
    } else if (cmd == "timescale") {
        need(1, "timescale X");
        double v = number(args[0], "timescale X");
        if (v < 0 || v > max_time_scale)
            throw DataError("usage: timescale X (from 0 to " +
                            std::to_string(int(max_time_scale)) + ")");
        world_.time.time_scale = float(v);
    } else if (cmd == "dump") {
        need(1, "dump PATH");
        print(json_text(dump_object(object_at(args[0])), 2));
    } else if (cmd == "expect-log" || cmd == "expect-no-log") {
        if (rest.empty()) throw DataError("usage: " + cmd + " TEXT");
        std::string text(rest);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        const auto& lines = capture_.lines();
        size_t at = log_cursor_;
        while (at < lines.size() && lines[at].text.find(text) == std::string::npos) ++at;
        bool found = at < lines.size();
        if (cmd == "expect-log") {
            if (!found)
                throw ExpectationFailed("no log line since the last expect-log contains \"" +
                                        excerpt(text) + "\"");
            // The next expect-log looks at the lines after this one, so several
            // lines of one step can be checked in order.
            log_cursor_ = at + 1;
        } else if (found) {
            throw ExpectationFailed("a log line contains \"" + excerpt(text) + "\"");
        }
    } else if (cmd == "expect-setting" || cmd == "setting") {
        // Stored settings: KEY VALUE, with VALUE an integer, a float or a string
        // (quoted JSON); "none" expects the key to be absent.
        need(2, "expect-setting|setting KEY VALUE");
        StoredSettings& st = stored_settings();
        Json value = parse_value(tail(1));
        const std::string& key = args[0];
        if (cmd == "setting") {
            // Integers are 32-bit and floats finite; keys and strings are UTF-8
            // (the store refuses others).
            float f = 0;
            if (value.is_number_integer()) {
                bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                                                       : value.get<int64_t>() >= INT_MIN &&
                                                             value.get<int64_t>() <= INT_MAX;
                if (!fits)
                    throw DataError("setting " + excerpt(key) + ": " + excerpt(value) +
                                    " is out of the 32-bit integer range");
                st.set_int(key, value.get<int>());
            } else if (value.is_number()) {
                if (!json_to_float(value, f))
                    throw DataError("setting " + excerpt(key) + ": " + excerpt(value) +
                                    " is out of the float range");
                st.set_float(key, f);
            } else if (value.is_string()) {
                st.set_string(key, value.get<std::string>());
            } else {
                throw DataError("usage: setting KEY VALUE (an integer, a float or a string)");
            }
            return;
        }
        if (value == Json("none")) {
            if (st.has_key(key)) throw ExpectationFailed("setting \"" + excerpt(key) + "\" is stored");
            return;
        }
        if (!st.has_key(key)) throw ExpectationFailed("setting \"" + excerpt(key) + "\" is absent");
        Json actual;
        if (value.is_number_integer()) actual = st.get_int(key, 0);
        else if (value.is_number()) actual = st.get_float(key, 0.0f);
        else actual = st.get_string(key, "");
        if (!json_close(actual, value))
            throw ExpectationFailed("setting \"" + excerpt(key) + "\" is " + excerpt(actual) +
                                    ", expected " + excerpt(value));
    } else if (cmd == "echo") {
        print(std::string(rest));
    } else if (cmd == "quit") {
        world_.quit();
        quit_ = true;
    }
}

}  // namespace engine
