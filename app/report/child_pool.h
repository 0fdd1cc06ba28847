#pragma once
// Child processes run a few at a time: each a program with its arguments
// (exec'd directly, no shell between, so no argument is ever read as a
// command), its output and errors into a log file, its own working folder and
// a few variables added to its environment.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace app::report {

struct ChildCommand {
    std::vector<std::string> argv;  // argv[0]: the program's path
    std::string log;                // stdout and stderr go here
    std::string cwd;                // empty: the report's own
    std::vector<std::pair<std::string, std::string>> env;  // set in its environment
};

// Runs every command, at most `jobs` at once, in order; `done(index, status)`
// as each ends: its exit status, 128 + the signal when one ended it, 127 when
// it could not start. `waiting` is called about five times a second while
// children run and none has ended; when it answers false, no more start and
// those running are ended (SIGTERM to each one's process group: a child runs
// in a group of its own) and waited for, without `done`. Returns false when so
// stopped.
bool run_children(const std::vector<ChildCommand>& commands, int jobs,
                  const std::function<void(size_t, int)>& done,
                  const std::function<bool()>& waiting = {});

// The program on PATH by that name, or empty.
std::string find_on_path(const std::string& name);

}  // namespace app::report
