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
// Packages add commands with Console::add (or add_command, which checks no
// argument count).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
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
        std::string usage;  // "frames N"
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

    // Argument readers for commands: each raises the command's usage error.
    static double number_arg(std::string_view cmd, const std::string& text);
    static bool bool_arg(std::string_view cmd, const std::string& text);
    // A value as in scene data (JSON), or a bare word as a string.
    static Json parse_value(std::string_view text);
    // The raw text after the first `skip` arguments.
    static std::string_view tail(const Args& args, std::string_view rest, size_t skip);

private:
    World& world_;
    LogCapture capture_;
    size_t log_cursor_ = 0;
    std::vector<std::string> output_;
    bool quit_ = false;
};

// A finite number argument of a command whose usage line is `usage`; otherwise a
// DataError "usage: USAGE ("TEXT" is not a number)".
float console_number(const std::string& text, std::string_view usage);

// JSON equality for expectations: numbers compare within `tolerance` (absolute),
// or by default within 1e-4 relative to the larger of 1 and the expected value.
bool json_close(const Json& a, const Json& b, double tolerance = -1.0);

}  // namespace engine
