#pragma once
// The console language: one command a line, '#' starts a comment. It drives
// any scene headless (--exec FILE) and in the window's in-game console.
//
//   frames N                       step N frames
//   seconds S                      step S seconds of frames
//   call PATH Type.operation [ARG] call a registered operation
//   start PATH Type.sequence       start a registered sequence by name
//   set PATH Type.field VALUE      set a field (VALUE as in scene data)
//   get PATH Type.field            print a field
//   expect PATH Type.field VALUE   fail the run unless the field equals VALUE
//   expect-active PATH true|false  fail unless the object's activity in the hierarchy is that
//   activate PATH / deactivate PATH / destroy PATH
//   load NAME                      load a scene now
//   timescale X                    set the time scale
//   dump PATH                      print the object as JSON
//   expect-log TEXT                fail unless a log line after the one the last expect-log
//                                  matched contains TEXT
//   setting KEY VALUE              write a stored setting (integer, float or string)
//   expect-setting KEY VALUE|none  fail unless the stored setting holds VALUE (or is absent)
//   expect-no-log TEXT             fail if a log line since the last expect-log contains TEXT
//   echo TEXT                      write TEXT to the log
//   quit                           end the run (application quit)
//
// PATH is a scene path ("Canvas/LevelComplete"); quote it when it has spaces.
// Packages add commands (keys, pointer, buttons) with Console::add_command.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/data_error.h"
#include "engine/data/type_info.h"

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

    // Process-wide: packages register their commands once.
    static void add_command(std::string name, std::string usage, Handler handler);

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

private:
    void builtin(const std::string& cmd, const Args& args, std::string_view rest);
    World& world_;
    LogCapture capture_;
    size_t log_cursor_ = 0;
    std::vector<std::string> output_;
    bool quit_ = false;
};

// JSON equality for expectations: numbers compare within a small tolerance.
bool json_close(const Json& a, const Json& b);

}  // namespace engine
