#pragma once
// The engine log: plain lines with a level, written to stderr, to an optional
// log file and to any capture buffers (tests and the console's expect-log).
// Each message is one line: control bytes show as \n, \t, \x1b..., and a
// message is cut after log_line_limit bytes.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr size_t log_line_limit = 64 * 1024;

enum class LogLevel { info, warning, error, fault };

std::string_view log_level_name(LogLevel level);
// The text as the log writes it: one line, control bytes escaped, cut at the limit.
std::string printable_line(std::string_view text);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::info, text); }
    static void warning(std::string_view text) { write(LogLevel::warning, text); }
    static void error(std::string_view text) { write(LogLevel::error, text); }
    static void fault(std::string_view text) { write(LogLevel::fault, text); }

    // Opens (appends to) a log file; an empty path closes it (false: lines were lost).
    static bool open_file(const std::string& path);
    static void set_stderr(bool on);
    // Lines below this level are not written to stderr (they still reach file and captures).
    static void set_stderr_level(LogLevel level);
};

// While one lives, info lines are dropped (written nowhere, captured by
// nobody); warnings and worse still go out. A replay of a level runs under one:
// its lines have been written once already. Scopes nest.
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// Collects every line written while it lives. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }
    // Puts another capture's lines before this one's (lines logged before this
    // capture began, such as the runner's first scene load).
    void adopt_earlier(const LogCapture& earlier) {
        lines_.insert(lines_.begin(), earlier.lines_.begin(), earlier.lines_.end());
    }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace engine
