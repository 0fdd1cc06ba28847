#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    int quiet = 0;  // QuietLog scopes alive
    bool to_stderr = true;
    LogLevel stderr_level = LogLevel::info;
    std::FILE* file = nullptr;
    bool file_failed = false;  // a line could not be written (a full disk)
    std::vector<LogCapture*> captures;
};

LogState& state() {
    // Built on first use, so logging from another static's constructor works.
    static LogState s;
    return s;
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
        case LogLevel::fault: return "fault";
    }
    return "info";
}

// One line a message: control bytes (newlines too) are written as escapes, so
// text from a scene or a script cannot start a line of its own, and a line
// stops after log_line_limit bytes.
std::string printable_line(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    const size_t keep = std::min(text.size(), log_line_limit);
    std::string out;
    out.reserve(keep + 16);
    for (size_t i = 0; i < keep; ++i) {
        // Unsigned, so bytes from 0x80 up, as in UTF-8 text, count as printable rather than as
        // negative values.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // High half first: byte 0x1b gives digits 1 and b.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // The limit and this size count input bytes; escapes can make the output longer.
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void Log::write(LogLevel level, std::string_view raw) {
    LogState& s = state();
    if (s.quiet > 0 && level == LogLevel::info) return;
    const std::string line = printable_line(raw);
    const std::string_view text = line;
    std::string_view name = log_level_name(level);
    if (s.to_stderr && level >= s.stderr_level) {
        std::fprintf(stderr, "[%.*s] %.*s\n", int(name.size()), name.data(), int(text.size()),
                     text.data());
    }
    if (s.file) {
        if (std::fprintf(s.file, "[%.*s] %.*s\n", int(name.size()), name.data(), int(text.size()),
                         text.data()) < 0 ||
            std::fflush(s.file) != 0)
            s.file_failed = true;
    }
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

// Closing (an empty path) is false when a line could not be written to the
// file (a full disk). A pipe with no reader fails at once.
bool Log::open_file(const std::string& path) {
    LogState& s = state();
    bool written = !s.file_failed && !(s.file && std::ferror(s.file));
    if (s.file && std::fclose(s.file) != 0) written = false;
    s.file = nullptr;
    if (path.empty()) {
        s.file_failed = false;
        return written;
    }
    s.file_failed = false;
    // Opened without blocking, so a pipe with no reader fails at once instead
    // of waiting; writes block again as they should.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.file = ::fdopen(fd, "a");
    if (!s.file) ::close(fd);
    return s.file != nullptr;
}


void Log::set_stderr(bool on) { state().to_stderr = on; }
void Log::set_stderr_level(LogLevel level) { state().stderr_level = level; }

LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& v = state().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::count(std::string_view text) const {
    // Counts matching lines, not occurrences within a line.
    return size_t(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

QuietLog::QuietLog() { ++state().quiet; }
QuietLog::~QuietLog() { --state().quiet; }

}  // namespace engine
