// The console's built-in commands, registered in the one command registry
// (console.h) with their argument counts, usage and help: stepping, calls and
// sequences, fields, activity, scenes, the time scale, transforms, component
// enables, dumps, the log, stored settings, the call record and help.
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/console/console.h"
#include "engine/core/call_record.h"
#include "engine/data/registry.h"
#include "engine/data/scene_event.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/contexts.h"
#include "engine/types/field_codec.h"
#include "engine/types/json_text.h"

namespace engine {
namespace {

using Args = Console::Args;

// Field values set from the console resolve paths in the live world.
class WorldReadContext final : public ReadContext {
public:
    explicit WorldReadContext(World& w) : world_(w) {}
    // The path is looked up at the moment the value is read, and a missing object becomes a
    // DataError, so the caller gets a reference to a live object or nothing.
    SceneObject& resolve_object(std::string_view path) override {
        if (SceneObject* o = world_.find_path(path)) return *o;
        fail("no object at path \"" + excerpt(path) + "\"");
    }
    SceneObject& resolve_prefab(std::string_view name) override {
        return scenes(world_).prefab(name);
    }
    // Throwing ends the read at once and lets the `set` command add the path and field to the
    // message.
    [[noreturn]] void fail(const std::string& message) override { throw DataError(message); }

private:
    World& world_;
};

// JSON text of a value for the log: bytes that are not UTF-8 show as U+FFFD.
std::string json_text(const Json& j, int indent = -1) {
    // By default dump throws on bytes that are not UTF-8, so the replace handler keeps a print or
    // a failure message from turning into another error. A negative indent gives a single line.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Describes one object without descending: children appear by name only. The position and rotation
// here are local, unlike in the `transform` command, where those two names mean the world values.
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
    // Made an array up front, so an empty list prints as [] where a default Json would print null.
    Json comps = Json::array();
    std::vector<const FieldInfo*> fields;
    for (const auto& c : o.components()) {
        Json cj;
        cj["type"] = c->type().name();
        cj["enabled"] = c->enabled();
        // An object from the start, so a component without fields prints {} and not null.
        Json fj = Json::object();
        // The vector is shared by the whole loop and has to be emptied, so that no field of the
        // previous component is written against this one.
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

// Text given as the rest of the line, without enclosing quotes.
std::string unquoted(std::string_view rest) {
    // One outer pair of quotes comes off; inner quotes and backslashes stay as typed. The size
    // test keeps a lone quote character as it is.
    std::string text(rest);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// A trailing "within TOL" of an expectation: removed from `value`, returned (or -1).
double take_tolerance(std::string_view cmd, std::string& value) {
    // The last occurrence counts, so text that holds the word itself survives: `a within b within
    // 0.5` leaves `a within b` and the tolerance 0.5.
    size_t at = value.rfind(" within ");
    // json_close reads -1 as a request for its default relative rule.
    if (at == std::string::npos) return -1.0;
    // The marker with its two spaces is 8 characters long.
    std::string tol = value.substr(at + 8);
    while (!tol.empty() && std::isspace(static_cast<unsigned char>(tol.back()))) tol.pop_back();
    double t = Console::number_arg(cmd, tol);
    // A negative number would select json_close's default rule instead of acting as a bound, so it
    // is refused here.
    if (t < 0) Console::usage_error(cmd, "the tolerance is negative");
    value.resize(at);
    return t;
}

// --- transforms ------------------------------------------------------------
// The parts of a transform scripts read and write by name.
enum class Part { position, local_position, rotation, local_rotation, scale, world_scale };
struct PartName {
    const char* name;
    Part part;
};
// One table serves both directions: part_arg looks names up in it and `transform` prints its parts
// in this order. A new Part needs a row here and a case in both read_part and set_transform.
constexpr PartName part_names[] = {
    {"position", Part::position}, {"local-position", Part::local_position},
    {"rotation", Part::rotation}, {"local-rotation", Part::local_rotation},
    {"scale", Part::scale},       {"world-scale", Part::world_scale}};

Part part_arg(std::string_view cmd, const std::string& s) {
    for (const PartName& p : part_names)
        if (s == p.name) return p.part;
    Console::usage_error(cmd, "\"" + excerpt(s) + "\" is not a part of a transform");
}

// Names without a prefix do not all mean the same space: position and rotation are world values,
// while scale is the local one and world-scale the lossy one.
Vec3 read_part(const Transform& t, Part p) {
    switch (p) {
        case Part::position:
            return t.position();
        case Part::local_position:
            return t.local_position();
        case Part::rotation:
            return t.euler_angles();
        case Part::local_rotation:
            return t.local_euler_angles();
        case Part::scale:
            return t.local_scale();
        case Part::world_scale:
            return t.lossy_scale();
    }
    // Reached only by a value outside the enum, as each named part returns above.
    return {};
}

std::string vec_text(Vec3 v) {
    return json_text(FieldCodec<Vec3>::write(v));
}

// The field a "PATH Type.field" pair names, and its component.
const FieldInfo* field_of(Console& c, const Args& a, Component*& comp) {
    // The registered minimum counts of `get`, `set` and `expect` guarantee a[0] and a[1]. comp is
    // an output, set before the field is looked up, and the returned pointer is not null because
    // an unknown field throws.
    const auto [type, member] = Console::split_member(a[1]);
    comp = &c.component_at(a[0], type);
    const FieldInfo* f = comp->type().field(member);
    if (!f) throw DataError(type + " has no field \"" + excerpt(member) + "\"");
    return f;
}

// The first log line containing `text` after the one the last expect-log matched.
size_t find_from(Console& c, const std::string& text) {
    // With no match the result is the number of lines, which callers test for. The cursor is only
    // read here; moving it is left to expect_log.
    const auto& lines = c.log_capture().lines();
    size_t at = c.log_cursor();
    while (at < lines.size() && lines[at].text.find(text) == std::string::npos) ++at;
    return at;
}

// --- the commands, one function each ------------------------------------------

void frames(Console& c, const Args& a, std::string_view) {
    // The count is validated before the world steps, so a bad number runs no frames at all.
    c.world().step_frames(Console::frames_arg("frames", a[0]), c.frame_time);
}

void seconds(Console& c, const Args& a, std::string_view) {
    // frame_time is passed twice: first to bound the request in frames, then as the length of each
    // step.
    c.world().step_seconds(Console::seconds_arg("seconds", a[0], c.frame_time), c.frame_time);
}

void timescale(Console& c, const Args& a, std::string_view) {
    if (a.empty()) {
        c.print("timescale = " + json_text(Json(c.world().time.time_scale)));
        return;
    }
    // The bounds are checked on the double, before it is narrowed to the float that the world
    // keeps.
    c.world().time.time_scale = float(Console::number_arg("timescale", a[0], 0, max_time_scale));
}

void expect_timescale(Console& c, const Args& a, std::string_view) {
    double want = Console::number_arg("expect-timescale", a[0]);
    double tol = a.size() > 1 ? Console::number_arg("expect-timescale", a[1]) : -1.0;
    float now = c.world().time.time_scale;
    // The float widens to a double for the comparison. A time scale of 0.1f differs from 0.1 by
    // about 1.5e-9, well inside the default bound.
    if (!json_close(Json(now), Json(want), tol))
        throw ExpectationFailed("the time scale is " + json_text(Json(now)) + ", expected " + a[0]);
}

void load(Console& c, const Args& a, std::string_view) {
    scenes(c.world()).load_scene_now(a[0]);
}

void quit(Console& c, const Args&, std::string_view) {
    // Both flags are set: the world's, and the console's own, which makes run_text stop after this
    // line and return 0.
    c.world().quit();
    c.end_run();
}

void call(Console& c, const Args& a, std::string_view rest) {
    const auto [type, member] = Console::split_member(a[1]);
    Component& comp = c.component_at(a[0], type);
    const OperationInfo* op = comp.type().operation(member);
    if (!op) throw DataError(type + " has no operation \"" + excerpt(member) + "\"");
    OpArg arg;
    // The argument is cut from the raw text because the tokens have lost their quotes: `"5"` has
    // to arrive as a string and `5` as a number. With no argument given, null is passed on and
    // parse_op_arg decides whether the operation accepts it.
    Json value = a.size() > 2 ? Console::parse_value(Console::tail(a, rest, 2)) : Json(nullptr);
    // The value is converted to the operation's argument kind before anything is invoked, so a
    // mismatch ends the command without running the operation.
    if (!parse_op_arg(op->arg, value, arg))
        throw DataError(type + "." + member + " takes " + std::string(arg_kind_name(op->arg)) +
                        ", got " + excerpt(value));
    c.world().guarded(comp, op->name.c_str(), [&] { op->invoke(comp, arg); });
}

void start(Console& c, const Args& a, std::string_view) {
    const auto [type, member] = Console::split_member(a[1]);
    Component& comp = c.component_at(a[0], type);
    // Sequences are started through Behaviour, so a component of another kind fails the cast and
    // gets the same message as an unknown sequence name.
    auto* b = dynamic_cast<Behaviour*>(&comp);
    if (!b || !comp.type().sequence(member))
        throw DataError(type + " has no sequence \"" + excerpt(member) + "\"");
    // The lambda captures this plain string, as capturing a structured binding is not allowed
    // before C++20.
    const std::string name = member;
    c.world().guarded(comp, "console start", [&] { b->start_sequence(name); });
}

void get(Console& c, const Args& a, std::string_view) {
    Component* comp = nullptr;
    const FieldInfo* f = field_of(c, a, comp);
    // Shows the codec's written form, which is also what `expect` compares with its VALUE.
    c.print(a[0] + " " + a[1] + " = " + json_text(f->access->write(*comp)));
}

void set(Console& c, const Args& a, std::string_view rest) {
    Component* comp = nullptr;
    const FieldInfo* f = field_of(c, a, comp);
    Json value = Console::parse_value(Console::tail(a, rest, 2));
    WorldReadContext ctx(c.world());
    // The codec's message tells what is wrong with the value but not where it was going, so the
    // error is thrown again with the path and field in front.
    try {
        f->access->read(*comp, value, ctx);
    } catch (const DataError& e) {
        throw DataError(excerpt(a[0]) + " " + excerpt(a[1]) + ": " + e.what());
    }
}

void expect(Console& c, const Args& a, std::string_view rest) {
    Component* comp = nullptr;
    const FieldInfo* f = field_of(c, a, comp);
    std::string text(Console::tail(a, rest, 2));
    // The tolerance has to come off before parsing: `0.5 within 0.1` as a whole is not JSON and
    // would become a string, which no number equals.
    double tol = take_tolerance("expect", text);
    Json value = Console::parse_value(text);
    // The field is compared in its JSON form, so arrays and objects are checked part by part.
    // Numbers follow the relative rule unless told otherwise: an expected 100000 accepts 100005,
    // and `within 0` asks for an exact match.
    Json actual = f->access->write(*comp);
    if (!json_close(actual, value, tol))
        throw ExpectationFailed(a[0] + " " + a[1] + " is " + excerpt(actual, 400) + ", expected " +
                                excerpt(value, 400));
}

void enable(Console& c, const Args& a, std::string_view) {
    // Parsed before the component is looked up, so a bad word gives the usage error even when the
    // path is wrong too.
    bool on = Console::bool_arg("enable", a[2]);
    c.component_at(a[0], a[1]).set_enabled(on);
}

void expect_enabled(Console& c, const Args& a, std::string_view) {
    bool want = Console::bool_arg("expect-enabled", a[2]);
    // A mismatch between two booleans means the opposite of want, so the message can name the
    // actual state without reading it again.
    if (c.component_at(a[0], a[1]).enabled() != want)
        throw ExpectationFailed("the " + a[1] + " of \"" + excerpt(a[0]) + "\" is " +
                                (want ? "disabled" : "enabled"));
}

void expect_active(Console& c, const Args& a, std::string_view) {
    SceneObject& o = c.object_at(a[0]);
    bool want = Console::bool_arg("expect-active", a[1]);
    // This is the activity in the hierarchy, which depends on the parents, while `activate` and
    // `deactivate` act on the one object. A child activated under an inactive parent still fails a
    // check for true.
    if (o.active_in_hierarchy() != want)
        throw ExpectationFailed("\"" + excerpt(a[0]) + "\" is " +
                                (o.active_in_hierarchy() ? "active" : "inactive"));
}

void expect_exists(Console& c, const Args& a, std::string_view) {
    bool want = Console::bool_arg("expect-exists", a[1]);
    // The world is asked directly, since object_at would throw for the very absence that `false`
    // expects.
    if ((c.world().find_path(a[0]) != nullptr) != want)
        throw ExpectationFailed(want ? "no object at \"" + excerpt(a[0]) + "\""
                                     : "an object is at \"" + excerpt(a[0]) + "\"");
}

void activate(Console& c, const Args& a, std::string_view) {
    c.object_at(a[0]).set_active(true);
}

void deactivate(Console& c, const Args& a, std::string_view) {
    c.object_at(a[0]).set_active(false);
}

void destroy(Console& c, const Args& a, std::string_view) {
    c.object_at(a[0]).destroy();
}

void dump(Console& c, const Args& a, std::string_view) {
    // An indent of 2 spreads the JSON over several lines, which print logs one by one while
    // recording a single output entry.
    c.print(json_text(dump_object(c.object_at(a[0])), 2));
}

void transform(Console& c, const Args& a, std::string_view) {
    const Transform& t = c.object_at(a[0]).transform();
    std::string line = a[0];
    // All parts go on one line, each under the name that expect-transform takes for it.
    for (const PartName& p : part_names)
        line += std::string(" ") + p.name + " " + vec_text(read_part(t, p.part));
    c.print(line);
}

void set_transform(Console& c, const Args& a, std::string_view) {
    Transform& t = c.object_at(a[0]).transform();
    // Part and numbers are both parsed before a setter is called, so a bad line leaves the
    // transform unchanged.
    Part p = part_arg("set-transform", a[1]);
    Vec3 v = Console::vec3_arg("set-transform", a, 2);
    switch (p) {
        case Part::position:
            t.set_position(v);
            break;
        case Part::local_position:
            t.set_local_position(v);
            break;
        case Part::rotation:
            t.set_euler_angles(v);
            break;
        case Part::local_rotation:
            t.set_local_euler_angles(v);
            break;
        case Part::scale:
            t.set_local_scale(v);
            break;
        case Part::world_scale:
            // World scale results from the parents' scales as well, so it has no setter here. Its
            // name is still a valid part, which is why it gets this message and not the one for an
            // unknown part.
            Console::usage_error("set-transform", "world-scale is read-only");
    }
}

void expect_transform(Console& c, const Args& a, std::string_view) {
    const Transform& t = c.object_at(a[0]).transform();
    Part p = part_arg("expect-transform", a[1]);
    Vec3 want = Console::vec3_arg("expect-transform", a, 2);
    // Path, part and three numbers fill a[0] to a[4], so a tolerance can only be the sixth
    // argument.
    double tol = a.size() > 5 ? Console::number_arg("expect-transform", a[5]) : -1.0;
    // Needed for rotations too, because the failure message shows Euler angles.
    Vec3 now = read_part(t, p);
    bool ok;
    if (p == Part::rotation || p == Part::local_rotation) {
        // Rotations compare as rotations: Euler angles that differ by turns match.
        Quat q = p == Part::rotation ? t.rotation() : t.local_rotation();
        // The tolerance bounds the single angle between the two rotations, in degrees and 0.01 by
        // default, not each axis. A wanted `370 0 0` therefore matches `10 0 0`.
        ok = angle(q, Quat::euler(want)) <= (tol >= 0 ? tol : 0.01);
    } else {
        // Each axis is compared on its own; without a tolerance the bound follows the wanted value
        // of that axis.
        ok = json_close(FieldCodec<Vec3>::write(now), FieldCodec<Vec3>::write(want), tol);
    }
    if (!ok)
        throw ExpectationFailed("the " + a[1] + " of \"" + excerpt(a[0]) + "\" is " +
                                vec_text(now) + ", expected " + vec_text(want));
}

void echo(Console& c, const Args&, std::string_view rest) {
    // The text is printed raw, with its quotes and inner spacing. The command accepts no arguments
    // as well, and then prints an empty line.
    c.print(std::string(rest));
}

void expect_log(Console& c, const Args&, std::string_view rest) {
    // Execute has trimmed the ends of the line, so quotes are the way to search for text with
    // leading or trailing spaces.
    std::string text = unquoted(rest);
    size_t at = find_from(c, text);
    // On failure the cursor stays where it was.
    if (at >= c.log_capture().lines().size())
        throw ExpectationFailed("no log line since the last expect-log contains \"" +
                                excerpt(text) + "\"");
    // The next expect-log looks at the lines after this one, so several
    // lines of one step can be checked in order.
    c.log_cursor() = at + 1;
}

void expect_no_log(Console& c, const Args&, std::string_view rest) {
    std::string text = unquoted(rest);
    // Searches from the same cursor but leaves it alone, so repeated checks start at the same line
    // until an expect-log matches.
    if (find_from(c, text) < c.log_capture().lines().size())
        throw ExpectationFailed("a log line contains \"" + excerpt(text) + "\"");
}

void expect_log_count(Console& c, const Args& a, std::string_view rest) {
    // The count is read from the last argument, which lets the text before it run to several words
    // without quotes.
    const int n = Console::whole_arg("expect-log-count", a.back(), 0, INT_MAX);
    // Cutting at the last occurrence spares equal digits inside the text: `"wave 2" 2` leaves
    // `"wave 2"`, where a search from the front would cut after `wave`.
    std::string_view r = rest.substr(0, rest.rfind(a.back()));
    while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.remove_suffix(1);
    std::string text = unquoted(r);
    size_t count = 0;
    // Counts over the whole capture and ignores the cursor, so lines that expect-log has already
    // passed are included.
    for (const auto& line : c.log_capture().lines())
        if (line.text.find(text) != std::string::npos) ++count;
    if (count != size_t(n))
        throw ExpectationFailed(std::to_string(count) + " log line(s) contain \"" + excerpt(text) +
                                "\", expected " + a.back());
}

void setting(Console&, const Args& a, std::string_view rest) {
    StoredSettings& st = stored_settings();
    // The JSON form picks the stored type: `5` is an integer, `5.0` a float, and both `"5"` and a
    // bare `abc` are strings.
    Json value = Console::parse_value(Console::tail(a, rest, 1));
    const std::string& key = a[0];
    // Integers are 32-bit and floats finite; keys and strings are UTF-8
    // (the store refuses others).
    float f = 0;
    if (value.is_number_integer()) {
        // Large unsigned values need a test of their own: 18446744073709551615 read as int64_t
        // would become -1 and pass for a valid integer.
        bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                        : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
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
        // Booleans, null, arrays and objects end here, as none of them has a matching setter.
        Console::usage_error("setting", "an integer, a float or a string");
    }
}

void expect_setting(Console&, const Args& a, std::string_view rest) {
    StoredSettings& st = stored_settings();
    std::string text(Console::tail(a, rest, 1));
    // Taken off before parsing, for the same reason as in `expect`.
    double tol = take_tolerance("expect-setting", text);
    Json value = Console::parse_value(text);
    const std::string& key = a[0];
    // A bare `none` and a quoted `"none"` parse to the same string, so either form tests for
    // absence.
    if (value == Json("none")) {
        if (st.has_key(key)) throw ExpectationFailed("setting \"" + excerpt(key) + "\" is stored");
        return;
    }
    // Absence is ruled out at this point, so the fallbacks handed to the getters below do not
    // stand for a missing key.
    if (!st.has_key(key)) throw ExpectationFailed("setting \"" + excerpt(key) + "\" is absent");
    Json actual;
    // The expected value's type chooses the getter, in the same way that `setting` chooses the
    // setter.
    if (value.is_number_integer())
        actual = st.get_int(key, 0);
    else if (value.is_number())
        actual = st.get_float(key, 0.0f);
    else
        actual = st.get_string(key, "");
    if (!json_close(actual, value, tol))
        throw ExpectationFailed("setting \"" + excerpt(key) + "\" is " + excerpt(actual) +
                                ", expected " + excerpt(value));
}

void calls(Console& c, const Args&, std::string_view) {
    // The number printed for each call is the one expect-call takes.
    for (const CallRecord::Call& call : CallRecord::calls())
        c.print("call " + std::to_string(call.number) + " (frame " + std::to_string(call.frame) +
                "): " + call.text);
}

void expect_call(Console&, const Args& a, std::string_view rest) {
    // The lower bound makes 0 a usage error, while a number that is valid but not in the record is
    // a failed expectation. In a script the first gives code 2 and the second code 1.
    const int n = Console::whole_arg("expect-call", a[0], 1, INT_MAX);
    std::string want = unquoted(Console::tail(a, rest, 1));
    const CallRecord::Call* call = CallRecord::find(uint64_t(n));
    if (!call) throw ExpectationFailed("no call " + a[0] + " in the call record");
    // The whole text has to match exactly, unlike the substring search of expect-log.
    if (call->text != want)
        throw ExpectationFailed("call " + a[0] + " reads \"" + excerpt(call->text) +
                                "\", expected \"" + excerpt(want) + "\"");
}

void help(Console& c, const Args& a, std::string_view) {
    if (!a.empty()) {
        const Console::Command* cmd = Console::find_command(a[0]);
        if (!cmd) throw DataError("unknown command \"" + excerpt(a[0]) + "\"");
        c.print("usage: " + cmd->usage);
        c.print("  " + cmd->help);
        return;
    }
    // The table is a map, so the list comes out in name order whatever the order of registration.
    for (const auto& [name, cmd] : Console::commands()) {
        std::string line = name;
        // Help texts line up at column 24, and a longer name still keeps two spaces: `frames` is
        // padded with 18 spaces, a name of 30 characters with 2.
        line.resize(std::max<size_t>(line.size() + 2, 24), ' ');
        c.print(line + cmd.help);
    }
}

// --- their rows ---------------------------------------------------------------

void add(const char* name, const char* usage, const char* help, size_t min_args, size_t max_args,
         Console::Handler handler) {
    // A row whose usage does not begin with its name, or whose help is empty or repeats the usage,
    // raises a Fault when it is installed, before any script uses the command.
    Console::add({name, usage, help, min_args, max_args, std::move(handler)});
}

// The upper bound for commands that end in free text or a value, which the tokenizer may split
// into any number of arguments.
constexpr size_t any = SIZE_MAX;

// The last two numbers of a row are what the handlers rely on when they index their arguments, so
// lowering a minimum means changing the handler as well. Where the maximum is higher, the handler
// tests the size itself, as `timescale` does.
void add_stepping() {
    add("frames", "frames N", "step N frames", 1, 1, frames);
    add("seconds", "seconds S", "step S seconds of frames", 1, 1, seconds);
    add("timescale", "timescale [X]", "set the time scale (0 to 100), or print it", 0, 1,
        timescale);
    add("expect-timescale", "expect-timescale X [TOL]",
        "fail unless the time scale is X (within TOL)", 1, 2, expect_timescale);
    add("load", "load NAME", "load a scene now", 1, 1, load);
    add("quit", "quit", "end the run (application quit)", 0, 0, quit);
}

void add_members() {
    add("call", "call PATH Type.operation [ARG]", "call a registered operation", 2, any, call);
    add("start", "start PATH Type.sequence", "start a registered sequence by name", 2, 2, start);
    add("get", "get PATH Type.field", "print a field", 2, 2, get);
    // A minimum of 3 demands at least one word of VALUE. The handler then reads the raw text, so a
    // value such as `[1, 2, 3]`, split into three tokens, still arrives whole.
    add("set", "set PATH Type.field VALUE", "set a field (VALUE as in scene data)", 3, any, set);
    add("expect", "expect PATH Type.field VALUE [within TOL]",
        "fail unless the field equals VALUE (numbers within TOL)", 3, any, expect);
    add("enable", "enable PATH Type true|false", "enable or disable a component", 3, 3, enable);
    add("expect-enabled", "expect-enabled PATH Type true|false",
        "fail unless the component is enabled (or not)", 3, 3, expect_enabled);
}

void add_objects() {
    add("expect-active", "expect-active PATH true|false",
        "fail unless the object's activity in the hierarchy is that", 2, 2, expect_active);
    add("expect-exists", "expect-exists PATH true|false",
        "fail unless an object is at PATH (or none is)", 2, 2, expect_exists);
    add("activate", "activate PATH", "activate an object", 1, 1, activate);
    add("deactivate", "deactivate PATH", "deactivate an object", 1, 1, deactivate);
    add("destroy", "destroy PATH", "destroy an object (at the end of the frame)", 1, 1, destroy);
    add("dump", "dump PATH", "print the object as JSON", 1, 1, dump);
    add("transform", "transform PATH",
        "print the transform's position, rotation and scale, local and world", 1, 1, transform);
    add("set-transform",
        "set-transform PATH position|local-position|rotation|local-rotation|scale X Y Z",
        "set a part of a transform (rotations as Euler angles in degrees)", 5, 5, set_transform);
    // The optional tolerance is a bare sixth number here, not the `within TOL` form that `expect`
    // reads.
    add("expect-transform",
        "expect-transform PATH position|local-position|rotation|local-rotation|scale|world-scale "
        "X Y Z [TOL]",
        "fail unless a part of a transform is X Y Z (within TOL; rotations in degrees)", 5, 6,
        expect_transform);
}

void add_log() {
    add("echo", "echo TEXT", "write TEXT to the log", 0, any, echo);
    add("expect-log", "expect-log TEXT",
        "fail unless a log line after the one the last expect-log matched contains TEXT", 1, any,
        expect_log);
    add("expect-no-log", "expect-no-log TEXT",
        "fail if a log line since the last expect-log contains TEXT", 1, any, expect_no_log);
    // At least two arguments: one word of text, then the count, which the handler takes from the
    // end.
    add("expect-log-count", "expect-log-count TEXT N",
        "fail unless exactly N log lines of the run contain TEXT", 2, any, expect_log_count);
}

void add_settings() {
    add("setting", "setting KEY VALUE",
        "write a stored setting (an integer, a float or a quoted string)", 2, any, setting);
    // The word none takes the place of VALUE, so the minimum of 2 holds for a check of absence
    // too.
    add("expect-setting", "expect-setting KEY VALUE|none [within TOL]",
        "fail unless the stored setting holds VALUE (or is absent)", 2, any, expect_setting);
}

void add_calls_and_help() {
    add("calls", "calls", "print the call record (ads and interface sounds, numbered)", 0, 0,
        calls);
    add("expect-call", "expect-call N TEXT",
        "fail unless call N of the call record reads TEXT (\"sound Button2 1 unmuted\")", 2, any,
        expect_call);
    add("help", "help [NAME]", "list the commands, or show one command's usage", 0, 1, help);
}

}  // namespace

// Has to run before the first script line, because execute finds commands only in the registry.
// The order of the groups has no effect, as their names are distinct and the table sorts them.
void install_console_builtins() {
    add_stepping();
    add_members();
    add_objects();
    add_log();
    add_settings();
    add_calls_and_help();
}

}  // namespace engine
