#include "app/report/child_pool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>

namespace app::report {

namespace {

// After the fork. The report runs on one thread, so the child may still set
// its environment (which allocates) before the exec.
[[noreturn]] void exec_child(const ChildCommand& c, char* const* argv) {
    // A process group of its own, so ending it ends what it started too (the
    // virtual display and the game under xvfb-run).
    ::setpgid(0, 0);
    for (const auto& [name, value] : c.env) ::setenv(name.c_str(), value.c_str(), 1);
    int null_in = ::open("/dev/null", O_RDONLY);
    int log = ::open(c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (null_in < 0 || log < 0 || ::dup2(null_in, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0)
        ::_exit(127);
    if (!c.cwd.empty() && ::chdir(c.cwd.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv);
    ::_exit(127);
}

}  // namespace

bool run_children(const std::vector<ChildCommand>& commands, int jobs,
                  const std::function<void(size_t, int)>& done, const std::function<bool()>& waiting) {
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto start = [&](size_t i) {
        const ChildCommand& c = commands[i];
        // Everything the child needs is made before the fork.
        std::vector<char*> argv;
        for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) exec_child(c, argv.data());
        if (pid < 0) done(i, 127);
        else running[pid] = i;
    };
    while (next < commands.size() || !running.empty()) {
        while (next < commands.size() && int(running.size()) < jobs) start(next++);
        if (running.empty()) continue;
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid == 0) {
            if (waiting && !waiting()) {
                for (const auto& [child, index] : running) ::kill(-child, SIGTERM);
                for (const auto& [child, index] : running) ::waitpid(child, &status, 0);
                return false;
            }
            ::usleep(200 * 1000);
            continue;
        }
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        size_t i = it->second;
        running.erase(it);
        done(i, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return true;
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace app::report
