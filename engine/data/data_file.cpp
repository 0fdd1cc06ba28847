#include "engine/data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

std::string read_data_file(const std::string& path, const std::string& label, size_t limit) {
    // Non-blocking, so that opening a pipe with no writer does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw DataError(label + ": cannot open file: " + std::strerror(errno));
    // Querying the open descriptor, not the path, ensures the checks describe the very file that
    // is read.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved because close may overwrite errno.
        int err = errno;
        ::close(fd);
        throw DataError(label + ": cannot open file: " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DataError(label + ": not a regular file (" +
                        (S_ISDIR(st.st_mode) ? std::string("a folder") : std::string("a pipe, socket or device")) + ")");
    }
    auto too_large = [&] {
        return DataError(label + ": larger than the limit of " + std::to_string(limit >> 20) +
                         " MiB for a data file");
    };
    // Checked before reserve, so an oversized file costs no memory.
    if (size_t(st.st_size) > limit) {
        ::close(fd);
        throw too_large();
    }
    std::string text;
    text.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            throw DataError(label + ": cannot read file: " + std::strerror(err));
        }
        if (n == 0) break;
        // Checked again because the file may grow after fstat.
        if (text.size() + size_t(n) > limit) {
            ::close(fd);
            throw too_large();
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return text;
}

void require_inside(const std::string& path, const std::string& root, const std::string& label) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return;
    // The root resolves the same way for every file read under it: resolved once
    // per thread, not again for each file (each resolution reads every link on the way).
    // A relative root is keyed with the working folder it is relative to.
    thread_local std::string resolved_key;
    thread_local fs::path base;
    fs::path given = root.empty() ? fs::path(".") : fs::path(root);
    std::string key = given.is_absolute() ? given.string() : (fs::current_path(ec) / given).string();
    if (ec) return;
    if (base.empty() || resolved_key != key) {
        fs::path b = fs::weakly_canonical(given, ec);
        if (ec) return;
        base = std::move(b);
        resolved_key = std::move(key);
    }
    auto r = real.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++r) {
        if (b->empty()) continue;  // a trailing separator
        if (r == real.end() || *r != *b)
            throw DataError(label + ": leads outside the assets folder (to " + real.string() + ")");
    }
}

}  // namespace engine
