#pragma once
// The console language: one command a line, '#' starts a comment. It drives
// any scene headless (--exec FILE) and in the window's in-game console.
//
// Every command, built-ins included, is registered once in one registry with
// its name, argument count range, usage and one-line help; `help` lists them
// and `help NAME` shows one. The built-ins (console_builtins.cpp) step frames,
// call operations and start sequences, set/get/expect fields, (de)activate,
// destroy, load, read and write the time scale, transforms and component
// enables, dump objects, check the log, stored settings and the numbered call
// record (ads and interface sounds). `help` is the reference; docs/console.md
// describes the language for the scripts' writers.
//
// PATH is a scene path ("Canvas/LevelComplete"); quote it when it has spaces.
// Floats in expectations compare within 1e-4 (relative) unless a tolerance is
// given ("expect PATH Type.field VALUE within TOL").
// Packages add commands with Console::add, giving the argument count range the
// registry checks, and read their arguments with the readers below, which
// raise the command's usage error; add_command (no count check) is for the
// commands that read free text after their name.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math/vec.h"
#include "engine/types/data_error.h"
#include "engine/types/type_info.h"

namespace engine {

class World;
class SceneObject;
class Component;

// A failed expectation (exit code 1). Bad usage and bad data are DataErrors (exit code 2).
class ExpectationFailed : public std::runtime_error {
public:
    explicit ExpectationFailed(const std::string& what) : std::runtime_error(what) {}
};

class Console {
public:
    using Args = std::vector<std::string>;
    // `rest` is the raw text after the command word.
    using Handler = std::function<void(Console&, const Args& args, std::string_view rest)>;

    explicit Console(World& world);
    // Lets expect-log see lines logged before the console began (the first scene load).
    void include_earlier_log(const LogCapture& earlier) { capture_.adopt_earlier(earlier); }
    ~Console();

    // A registered command. Usage errors ("usage: " + usage) come from the
    // registry when the argument count lies outside min_args..max_args.
    struct Command {
        std::string name;
        std::string usage;  // "NAME ARG [OPTION]": the name, then its arguments
        std::string help;   // one line
        size_t min_args = 0;
        size_t max_args = SIZE_MAX;
        Handler handler;
    };
    // Process-wide: each layer adds its commands once, from its install function.
    // Every command says what it does in a help line of its own (a Fault otherwise).
    static void add(Command command);
    // A command that takes any number of arguments and reads them itself.
    static void add_command(std::string name, std::string usage, std::string help, Handler handler);
    static const Command* find_command(std::string_view name);
    // Every command by name.
    static const std::map<std::string, Command, std::less<>>& commands();
    // A DataError "usage: <usage of cmd>" with an optional reason in brackets.
    [[noreturn]] static void usage_error(std::string_view cmd, const std::string& reason = {});

    // Tab completion of the line's last word: command names for the first word,
    // object paths after it. Returns the candidates, sorted.
    std::vector<std::string> complete(std::string_view line) const;
    // The line with its last word extended as far as every candidate agrees.
    std::string complete_line(std::string_view line) const;

    // Runs a script; returns 0 on success, 1 on a failed expectation, 2 on bad
    // usage or data (the message is logged as an error).
    int run_file(const std::string& path);
    int run_text(std::string_view text, const std::string& label);
    // Runs one line; raises DataError or ExpectationFailed.
    void execute(std::string_view line);

    World& world() { return world_; }
    // The name of the command running now (empty between lines).
    std::string_view command() const { return command_; }
    float frame_time = 1.0f / 60.0f;
    bool quit_requested() const { return quit_; }

    // Helpers for commands.
    SceneObject& object_at(const std::string& path);
    Component& component_at(const std::string& path, const std::string& type);
    // Splits "Type.member".
    static std::pair<std::string, std::string> split_member(const std::string& text);
    static Args tokenize(std::string_view line);
    void print(const std::string& text);
    const std::vector<std::string>& output() const { return output_; }
    // The log seen by expect-log and the line after the last one it matched.
    const LogCapture& log_capture() const { return capture_; }
    size_t& log_cursor() { return log_cursor_; }
    void end_run() { quit_ = true; }

    // Argument readers for commands, shared by every layer: each raises the
    // usage error of the command named `cmd` ("usage: <usage> (<why>)").
    static double number_arg(std::string_view cmd, const std::string& text);
    // A number from `lo` to `hi`.
    static double number_arg(std::string_view cmd, const std::string& text, double lo, double hi);
    static float float_arg(std::string_view cmd, const std::string& text) {
        return float(number_arg(cmd, text));
    }
    // A whole number from `lo` to `hi` (digits with an optional sign).
    static int whole_arg(std::string_view cmd, const std::string& text, int lo = -1000000,
                         int hi = 1000000);
    // true|false (or 1|0).
    static bool bool_arg(std::string_view cmd, const std::string& text);
    // on|off.
    static bool on_off_arg(std::string_view cmd, const std::string& text);
    // One of `words`: its place in the list.
    static size_t word_arg(std::string_view cmd, const std::string& text,
                           std::initializer_list<std::string_view> words);
    // Two or three numbers from args[first].
    static Vec2 vec2_arg(std::string_view cmd, const Args& args, size_t first);
    static Vec3 vec3_arg(std::string_view cmd, const Args& args, size_t first);
    // "X Y W H" from args[first]: whole screen pixels (the caller checks they lie on its screen).
    struct Area {
        int x, y, w, h;
    };
    static Area area_arg(std::string_view cmd, const Args& args, size_t first);
    // "R G B" from args[first]: whole numbers from 0 to 255.
    struct Rgb {
        int r, g, b;
    };
    static Rgb rgb_arg(std::string_view cmd, const Args& args, size_t first);
    // A whole number of frames, 0 to max_frames_per_request.
    static int frames_arg(std::string_view cmd, const std::string& text);
    // Seconds of frames of `frame_time`: not negative, at most max_frames_per_request frames.
    static double seconds_arg(std::string_view cmd, const std::string& text, float frame_time);
    // OP of an "OP VALUE" check: < <= == != >= >.
    enum class Comparison { less, less_equal, equal, not_equal, greater_equal, greater };
    static Comparison comparison_arg(std::string_view cmd, const std::string& text);
    // Whether `have OP want` holds; == and != count values within `equal_within` as equal.
    static bool holds(Comparison op, double have, double want, double equal_within = 0);
    // A value as in scene data (JSON), or a bare word as a string.
    static Json parse_value(std::string_view text);
    // The raw text after the first `skip` arguments.
    static std::string_view tail(const Args& args, std::string_view rest, size_t skip);

private:
    World& world_;
    LogCapture capture_;
    size_t log_cursor_ = 0;
    std::vector<std::string> output_;
    std::string command_;
    bool quit_ = false;
};

// A finite number argument of the command `cmd` (Console::float_arg).
float console_number(const std::string& text, std::string_view cmd);

// JSON equality for expectations: numbers compare within `tolerance` (absolute),
// or by default within 1e-4 relative to the larger of 1 and the expected value.
bool json_close(const Json& a, const Json& b, double tolerance = -1.0);

}  // namespace engine
