/*
 * Reads command lines, looks each one up in a process-wide table and runs its handler against one
 * world. Text enters through run_file or run_text, which feeds execute line by line; execute
 * strips the comment, tokenizes, checks the argument count and calls the handler with both the
 * split arguments and the raw rest. Handlers report failure by throwing, and run_text turns the
 * two expected exception types into the codes 1 and 2. A command must be registered before a line
 * that uses it runs. Tab completion reads the same table and the world's object tree.
 */
#include "engine/console/console.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/core/fault.h"
#include "engine/data/data_file.h"
#include "engine/data/registry.h"
#include "engine/data/scene_event.h"
#include "engine/scene/world.h"
#include "engine/types/field_codec.h"
#include "engine/types/json_text.h"

namespace engine {
namespace {

// Built on first use, so commands can be added at any point of start-up. Map nodes stay put when
// others are inserted, which keeps pointers from find_command usable, and std::less<> lets a
// string_view be looked up without building a string.
std::map<std::string, Console::Command, std::less<>>& registry() {
    static std::map<std::string, Console::Command, std::less<>> c;
    return c;
}

}  // namespace

// Recurses through arrays and objects with the same tolerance at each depth. Argument order
// matters: b is the expected value, and the relative bound is taken from it alone.
bool json_close(const Json& a, const Json& b, double tolerance) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // A tolerance of 0 asks for exact equality; a negative one selects the relative rule
        // below.
        if (tolerance >= 0) return std::fabs(x - y) <= tolerance;
        // With an expected 1000 the bound is 0.1, so 1000.05 passes. Below 1 the bound stays at
        // 0.0001, so an expected 0 still accepts small rounding noise.
        return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!json_close(a[i], b[i], tolerance)) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus every key of a found in b means the key sets are the same, so no second
        // loop over b is needed.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !json_close(it.value(), b[it.key()], tolerance))
                return false;
        return true;
    }
    // Strings, booleans, null and values of differing kinds land here and need exact equality.
    return a == b;
}

Console::Console(World& world) : world_(world) {}
Console::~Console() = default;

// The checks run before the table is touched, so a refused command leaves it as it was. A later
// command with the same name replaces the earlier one.
void Console::add(Command command) {
    if (command.name.empty() || !command.usage.starts_with(command.name))
        throw Fault("console command \"" + command.name + "\": its usage \"" + command.usage +
                    "\" does not start with its name");
    if (command.help.empty() || command.help == command.usage)
        throw Fault("console command \"" + command.name + "\" has no help line of its own");
    if (command.min_args > command.max_args)
        throw Fault("console command \"" + command.name + "\" takes fewer arguments than it needs");
    // The key is a separate copy because the stored command keeps its own name.
    std::string name = command.name;
    registry()[std::move(name)] = std::move(command);
}

void Console::add_command(std::string name, std::string usage, std::string help, Handler handler) {
    // min_args and max_args keep their defaults of 0 and SIZE_MAX, so execute lets any argument
    // count through to the handler.
    Command c;
    c.name = name;
    c.usage = std::move(usage);
    c.help = std::move(help);
    c.handler = std::move(handler);
    add(std::move(c));
}

const Console::Command* Console::find_command(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

const std::map<std::string, Console::Command, std::less<>>& Console::commands() { return registry(); }

void Console::usage_error(std::string_view cmd, const std::string& reason) {
    const Command* c = find_command(cmd);
    // A name that is not in the table stands in for its own usage text.
    std::string text = "usage: " + (c ? c->usage : std::string(cmd));
    if (!reason.empty()) text += " (" + reason + ")";
    throw DataError(text);
}

float console_number(const std::string& s, std::string_view cmd) { return Console::float_arg(cmd, s); }

std::string_view Console::tail(const Args& args, std::string_view rest, size_t skip) {
    // Each skipped argument is searched for in what the previous one left. For rest `"A B" T.f 5`
    // and skip 2, the first step leaves `" T.f 5`, the quote is dropped, the second step leaves `
    // 5`, and the result is `5`.
    std::string_view r = rest;
    for (size_t i = 0; i < skip && i < args.size(); ++i) {
        size_t p = r.find(args[i]);
        r = r.substr(p + args[i].size());
        if (!r.empty() && r.front() == '"') r.remove_prefix(1);
    }
    while (!r.empty() && std::isspace(static_cast<unsigned char>(r.front()))) r.remove_prefix(1);
    return r;
}

// A value as in scene data (JSON), or a bare word as a string. Values nest at
// most as deep as scene data, numbers stay in the double range and text is UTF-8.
Json Console::parse_value(std::string_view text) {
    if (!valid_utf8(text)) throw DataError("the value \"" + excerpt(text) + "\" is not UTF-8 text");
    // Depth is measured on the text, before a deeply nested value is ever built.
    if (nesting_too_deep_at(text) != std::string_view::npos)
        throw DataError("the value nests deeper than " + std::to_string(json_depth_limit) + " levels");
    // The narrower parse_error has to be caught before its base class. `Hello` is not JSON and
    // comes back as a string, whereas `1e999` is well formed but too large for a double and
    // reaches the second handler.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error&) {
        return Json(std::string(text));  // a bare word is a string
    } catch (const Json::exception&) {
        throw DataError("the number " + excerpt(text) + " is out of range");
    }
}

// A quote counts only at the start of a token: `a"b` keeps its quote, while `"a b"` is one
// argument. The closing quote ends the token even with no space after it, and `""` yields an empty
// argument.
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
                // A backslash inside quotes takes the next character as it is, so \" does not end
                // the token and \n gives a plain n.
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
    // The first dot splits, so `A.b.c` gives `A` and `b.c`; an empty half on either side is
    // refused.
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
    // Path, type name and component are checked in that order, so the message names the first part
    // that is wrong.
    SceneObject& o = object_at(path);
    const TypeInfo* type = Registry::find(type_name);
    if (!type) throw DataError("unknown component type \"" + excerpt(type_name) + "\"");
    Component* c = o.get_component(*type);
    if (!c) throw DataError("\"" + excerpt(path) + "\" has no " + type_name + " component");
    return *c;
}

// Text of several lines (a dump) goes to the log one line at a time.
void Console::print(const std::string& text) {
    // The recorded output keeps the text as one entry; only the log gets it split.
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
    // Nothing here clears quit_, so once it is set a later call runs no lines and returns 0.
    while (pos <= text.size() && !quit_) {
        size_t end = text.find('\n', pos);
        // A last line without a newline ends where the text ends, and the break at the bottom then
        // stops the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        try {
            // The first failing line ends the script. Exceptions of other types pass through to
            // the caller.
            execute(line);
        } catch (const ExpectationFailed& e) {
            Log::error(label + ":" + std::to_string(line_no) + ": expectation failed: " + e.what());
            return 1;
        } catch (const DataError& e) {
            Log::error(label + ":" + std::to_string(line_no) + ": " + e.what());
            return 2;
        }
        // A line can end the run through the world as well as through end_run; either way the next
        // line is not run.
        if (world_.quit_requested()) quit_ = true;
        if (end == text.size()) break;
    }
    return 0;
}

void Console::execute(std::string_view raw) {
    World::Scope scope(world_);  // what the line calls runs in this console's world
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
    // The raw remainder keeps the quotes and spacing that args has lost, which JSON values and
    // free text need.
    std::string_view rest = line.substr(at);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    const Command* c = find_command(cmd);
    if (!c) throw DataError("unknown command \"" + excerpt(cmd) + "\" (help lists the commands)");
    // Handlers index args without checking the size themselves, relying on this test.
    if (args.size() < c->min_args || args.size() > c->max_args) usage_error(cmd);
    // A handler may run lines of its own (exec); the running command is this one again after.
    std::string outer = std::exchange(command_, cmd);
    // The destructor puts the outer command's name back even when the handler throws.
    struct Restore {
        std::string& slot;
        std::string& outer;
        ~Restore() { slot = std::move(outer); }
    } restore{command_, outer};
    c->handler(*this, args, rest);
}

std::vector<std::string> Console::complete(std::string_view line) const {
    std::vector<std::string> out;
    size_t start = line.size();
    while (start > 0 && !std::isspace(static_cast<unsigned char>(line[start - 1]))) --start;
    // The word may be empty: after a trailing space, all candidates for that place are offered.
    std::string_view word = line.substr(start);
    bool first = line.substr(0, start).find_first_not_of(" \t") == std::string_view::npos;
    if (first) {
        for (const auto& [name, c] : registry())
            if (name.starts_with(word)) out.push_back(name);
        return out;
    }
    // An object path: the children of the part before the last '/' whose names
    // start with the rest.
    size_t slash = word.rfind('/');
    // `Canvas/Le` splits into parent `Canvas`, stem `Le` and prefix `Canvas/`. Without a slash the
    // stem is matched against the scene's roots.
    std::string_view parent_path = slash == std::string_view::npos ? "" : word.substr(0, slash);
    std::string_view stem = slash == std::string_view::npos ? word : word.substr(slash + 1);
    std::string prefix = slash == std::string_view::npos ? "" : std::string(word.substr(0, slash + 1));
    auto offer = [&](const SceneObject& o) {
        // Names with spaces are left out, as an unquoted path holding one would be split into two
        // arguments.
        if (o.name().starts_with(stem) && o.name().find(' ') == std::string::npos)
            out.push_back(prefix + o.name());
    };
    if (parent_path.empty()) {
        for (const SceneObject* r : world_.roots()) offer(*r);
    } else if (const SceneObject* p = world_.find_path(parent_path)) {
        for (const Transform* k : p->transform().children()) offer(k->object());
    }
    // Objects sharing a name give the same candidate twice, and unique drops repeats only when
    // sorting has brought them together.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string Console::complete_line(std::string_view line) const {
    std::vector<std::string> options = complete(line);
    size_t start = line.size();
    while (start > 0 && !std::isspace(static_cast<unsigned char>(line[start - 1]))) --start;
    std::string out(line.substr(0, start));
    if (options.empty()) return std::string(line);
    // Starts as the first candidate and is shortened against each one. `expect-log` and
    // `expect-log-count` leave `expect-log`, with no space added because two candidates remain.
    std::string common = options.front();
    for (const std::string& o : options) {
        size_t n = 0;
        while (n < common.size() && n < o.size() && common[n] == o[n]) ++n;
        common.resize(n);
    }
    out += common;
    // One candidate is complete: a space follows a command or a leaf object, a
    // slash an object with children.
    if (options.size() == 1) {
        const bool first = line.substr(0, start).find_first_not_of(" \t") == std::string_view::npos;
        const SceneObject* o = first ? nullptr : world_.find_path(common);
        out += o && !o->transform().children().empty() ? '/' : ' ';
    }
    return out;
}

}  // namespace engine
