#include "engine/settings/stored_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <bit>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings_writer.h"
#include "engine/types/data_error.h"
#include "engine/types/json_text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kFormatVersion = 1;
constexpr std::string_view kLogPrefix = "stored settings: ";
// A store of the game's few keys is a few kilobytes.
constexpr size_t kStoreLimit = size_t(16) << 20;
constexpr size_t kTextReserve = size_t(64) << 10;

static_assert(sizeof(int) == sizeof(int32_t), "integer settings are 32-bit");

std::string error_text(int err) {
    return std::strerror(err);
}

std::string in_quotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    return out;
}

// ---- file format -----------------------------------------------------------------------
//
// {"version": 1, "ints": {...}, "floats": {...}, "strings": {...}}
// Floats are written as the double nearest to their shortest decimal form when that reads
// back as the same float (so 0.1f is written "0.1"), else as their exact value. Values a
// JSON number cannot hold are written as the strings "inf", "-inf" and "nan".

bool float_from_json(const Json& j, float& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    if (!j.is_number()) return false;
    // Anything below the midpoint between the largest float and 2^128 rounds to a finite
    // float (the shortest form of the largest float is a little above it).
    constexpr double kFloatLimit = 0x1.ffffffp127;
    double d = j.get<double>();
    if (!(std::fabs(d) < kFloatLimit)) return false;
    out = static_cast<float>(d);
    return true;
}

bool int_from_json(const Json& j, int32_t& out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int32_t>::max())) return false;
        out = int32_t(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = int32_t(v);
    return true;
}

// Fills `out` from a store document, or says what is wrong with it. Only a document that
// is not a store at all fails; a value that is not what its section holds, a key in two
// sections or an unknown member is left out (it reads as its default) and named in
// `dropped`, so that one bad value never costs the rest of the store.
template <typename Values>
bool from_text(const std::string& text, Values& out, std::string& why,
               std::vector<std::string>& dropped) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<int64_t>() != kFormatVersion) {
        why = "missing or unknown \"version\"";
        return false;
    }
    std::set<std::string, std::less<>> in_two_sections;
    for (const auto& [section, entries] : doc.items()) {
        if (section == "version") continue;
        if (section != "ints" && section != "floats" && section != "strings") {
            dropped.push_back("unknown member " + in_quotes(excerpt(section)));
            continue;
        }
        if (!entries.is_object()) {
            dropped.push_back(in_quotes(section) + " is not an object");
            continue;
        }
        for (const auto& [key, j] : entries.items()) {
            typename Values::mapped_type value;
            bool ok = false;
            const char* expected = "";
            if (section == "ints") {
                int32_t i = 0;
                ok = int_from_json(j, i);
                value = i;
                expected = "a 32-bit integer";
            } else if (section == "floats") {
                float f = 0.0f;
                ok = float_from_json(j, f);
                value = f;
                expected = "a float";
            } else {
                ok = j.is_string();
                if (ok) value = j.template get<std::string>();
                expected = "a string";
            }
            if (!ok) {
                dropped.push_back(in_quotes(section) + "." + in_quotes(excerpt(key)) + " is not " +
                                  expected);
                continue;
            }
            if (in_two_sections.count(key)) continue;
            if (!out.emplace(key, std::move(value)).second) {
                // Which of the two was meant cannot be told: neither counts.
                out.erase(out.find(key));
                in_two_sections.insert(key);
                dropped.push_back("key " + in_quotes(excerpt(key)) +
                                  " appears in more than one section");
            }
        }
    }
    return true;
}

// ---- files ---------------------------------------------------------------------------

enum class ReadResult { ok, missing, failed };

ReadResult read_whole_file(const std::string& path, std::string& text, int& err) {
    // Non-blocking, so that a pipe in the store's place does not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return (err == ENOENT || err == ENOTDIR) ? ReadResult::missing : ReadResult::failed;
    }
    // Only a regular file of sane size is a store (not a device, a pipe or a folder).
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kStoreLimit) {
        err = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        return ReadResult::failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return ReadResult::failed;
        }
        if (n == 0) break;
        if (text.size() + size_t(n) > kStoreLimit) {
            err = EFBIG;
            ::close(fd);
            return ReadResult::failed;
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::ok;
}

// Renames `path` to the first free `<path>.corrupt-<N>`; an existing file is never replaced.
bool move_aside(const std::string& path, std::string& moved_to, int& err) {
    for (int n = 1; n < 1000000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // The file system cannot rename without replacing: link, then drop the old name.
            rc = ::link(path.c_str(), target.c_str());
            if (rc == 0) ::unlink(path.c_str());
        }
        if (rc == 0) {
            moved_to = target;
            return true;
        }
        if (errno != EEXIST) {
            err = errno;
            return false;
        }
    }
    err = EEXIST;
    return false;
}

std::string temporary_path(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

fs::path folder_of(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A writer killed during a save leaves its `<store>.tmp-<pid>` behind; remove those whose
// process is gone. Temporaries of live processes are left alone.
void remove_stale_temporaries(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* digits = name.c_str() + prefix.size();
        const char* digits_end = name.c_str() + name.size();
        int pid = 0;
        auto parsed = std::from_chars(digits, digits_end, pid);
        if (parsed.ec != std::errc() || parsed.ptr != digits_end || pid <= 0) continue;
        if (pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() != fs::file_type::regular) continue;
        std::error_code remove_ec;
        fs::remove(it->path(), remove_ec);
    }
}

// Writes `text` to `tmp`, flushes it to disk, renames it over `path` and flushes the
// folder so the rename itself is on disk (without `flush`, only writes and renames).
// On failure `tmp` is gone, `path` is untouched (unless only the final folder flush
// failed) and the result says what went wrong.
std::string replace_file(const std::string& path, const std::string& tmp, const std::string& text,
                         bool flush) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + error_text(errno);
    std::string failure;
    size_t done = 0;
    while (failure.empty() && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            failure = "cannot write " + tmp + ": " + error_text(errno);
        else
            done += size_t(n);
    }
    if (failure.empty() && flush && ::fsync(fd) != 0) {
        failure = "cannot flush " + tmp + ": " + error_text(errno);
    }
    if (::close(fd) != 0 && failure.empty()) {
        failure = "cannot close " + tmp + ": " + error_text(errno);
    }
    if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failure = "cannot rename " + tmp + " over it: " + error_text(errno);
    }
    if (!failure.empty()) {
        ::unlink(tmp.c_str());
        return failure;
    }
    if (!flush) return failure;
    const std::string folder = folder_of(path).string();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Some file systems cannot flush a folder (EINVAL); the rename is then as durable as
    // they make it.
    if (dir < 0) return "cannot open folder " + folder + ": " + error_text(errno);
    if (::fsync(dir) != 0 && errno != EINVAL) {
        failure = "cannot flush folder " + folder + ": " + error_text(errno);
    }
    ::close(dir);
    return failure;
}

// A symbolic link is followed (the store is written where it points, and the link stays),
// also to a file that does not exist yet. A loop of links is left for open() to refuse.
std::string through_links(const std::string& given) {
    fs::path path = given;
    bool followed = false;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) break;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
        followed = true;
    }
    return followed ? path.lexically_normal().string() : given;
}

// The folder, pipe or device a store path names instead of a file, or "" for a regular
// file or nothing at all.
std::string not_a_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

// ---- the lock ------------------------------------------------------------------------------
//
// A running copy of the game holds an exclusive lock on `<store>.lock` for as long as it has
// the store open, so that two copies never both write it (one would lose the other's coins).
// The lock is between processes: stores of one process on the same file share it.

struct HeldLock {
    int fd = -1;
    int users = 0;
};

// Never destroyed: a store that outlives the statics (the process-wide one)
// still releases its lock on the way out.
std::map<std::string, HeldLock>& held_locks() {
    static auto* locks = new std::map<std::string, HeldLock>;
    return *locks;
}

// True when this process holds the store's lock (taking it if no other process has it).
bool take_lock(const std::string& path) {
    HeldLock& held = held_locks()[path];
    if (held.users > 0) {
        ++held.users;
        return true;
    }
    const std::string lock_path = path + ".lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) {
        held_locks().erase(path);
        // A folder that cannot hold a lock file cannot hold the store either; saving says so.
        return true;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        held_locks().erase(path);
        return errno != EWOULDBLOCK;
    }
    held.fd = fd;
    held.users = 1;
    return true;
}

void release_lock(const std::string& path) {
    auto it = held_locks().find(path);
    if (it == held_locks().end() || --it->second.users > 0) return;
    ::close(it->second.fd);  // releases the lock
    held_locks().erase(it);
}

}  // namespace

// ---- StoredSettings ----------------------------------------------------------------------

StoredSettings::~StoredSettings() {
    if (locked_) release_lock(path_);
}

void StoredSettings::open(const std::string& path) { open_store(path, true); }

void StoredSettings::open_fresh(const std::string& path) {
    open_store(path, false);
    // The first save writes the empty store over whatever was there.
    mark_dirty();
}

void StoredSettings::open_scratch(const StoredSettings& from) {
    if (locked_) release_lock(path_);
    locked_ = false;
    read_only_ = false;
    aside_pending_ = false;
    path_.clear();
    values_ = from.values_;
    settings_text::write_store(values_, kFormatVersion, text_);
    dirty_ = false;
    scratch_ = true;
    ++revision_;
}

void StoredSettings::forget_changes() {
    if (!dirty_) return;
    // What was last opened or saved is the text kept from then; it reads back as it was.
    Values saved;
    std::string why;
    std::vector<std::string> dropped;
    if (!text_.empty()) from_text(text_, saved, why, dropped);
    values_ = std::move(saved);
    dirty_ = false;
    ++revision_;
}

void StoredSettings::open_store(const std::string& given_path, bool read) {
    assert(!given_path.empty() && "stored settings need a file");
    if (locked_) release_lock(path_);
    locked_ = false;
    read_only_ = false;
    scratch_ = false;
    values_.clear();
    text_.clear();
    // Reserved once, so that the saves of a store of the game's size grow nothing.
    text_.reserve(kTextReserve);
    next_text_.reserve(kTextReserve);
    dirty_ = false;
    unflushed_ = false;
    ++revision_;
    aside_pending_ = false;

    const std::string path = through_links(given_path);
    path_ = path;
    temporary_path_ = temporary_path(path);
    if (std::string what = not_a_file(path); !what.empty()) {
        path_.clear();
        throw DataError(std::string(kLogPrefix) + given_path + " is " + what +
                        ", not a settings file");
    }

    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            Log::error(std::string(kLogPrefix) + "cannot create folder " + folder.string() +
                       " for " + path + ": " + ec.message());
        }
    }
    remove_stale_temporaries(path);
    locked_ = take_lock(path);
    if (!locked_) {
        read_only_ = true;
        Log::warning(std::string(kLogPrefix) + path +
                     " is in use by another running copy of the game: this copy reads it but "
                     "saves nothing");
    }
    if (!read) return;

    std::string text;
    std::string why;
    int err = 0;
    switch (read_whole_file(path, text, err)) {
        case ReadResult::missing:
            return;
        case ReadResult::failed:
            why = "cannot read it: " + error_text(err);
            break;
        case ReadResult::ok: {
            Values loaded;
            std::vector<std::string> dropped;
            if (from_text(text, loaded, why, dropped)) {
                values_ = std::move(loaded);
                text_ = std::move(text);
                text_.reserve(kTextReserve);
                for (const std::string& d : dropped)
                    Log::warning(std::string(kLogPrefix) + path + ": " + d +
                                 "; it reads as its default, the other values are kept");
                return;
            }
            break;
        }
    }

    std::string moved_to;
    if (move_aside(path, moved_to, err)) {
        Log::warning(std::string(kLogPrefix) + path + " is unreadable (" + why + "); moved it to " +
                     moved_to + " and starting from defaults");
    } else {
        aside_pending_ = true;
        Log::warning(std::string(kLogPrefix) + path + " is unreadable (" + why +
                     ") and cannot be moved aside (" + error_text(err) +
                     "); starting from defaults");
    }
}

bool StoredSettings::save() {
    if (scratch_) return true;
    if (path_.empty()) {
        Log::error(std::string(kLogPrefix) + "cannot save: no store file was opened");
        return false;
    }
    if ((!dirty_ && !(unflushed_ && flush_)) || read_only_) return true;
    return write(flush_);
}

bool StoredSettings::write(bool flush) {
    if (aside_pending_) {
        std::string moved_to;
        int err = 0;
        if (move_aside(path_, moved_to, err)) {
            Log::warning(std::string(kLogPrefix) + "moved the unreadable " + path_ + " to " +
                         moved_to);
        } else if (err != ENOENT) {
            Log::error(std::string(kLogPrefix) + "cannot save " + path_ +
                       ": the unreadable store there cannot be moved aside: " + error_text(err));
            return false;
        }
        aside_pending_ = false;
    }
    // Keys and strings are UTF-8: set_* refuses others and the JSON reader takes no others.
    settings_text::write_store(values_, kFormatVersion, next_text_);
    std::string failure = replace_file(path_, temporary_path_, next_text_, flush);
    if (!failure.empty()) {
        Log::error(std::string(kLogPrefix) + "cannot save " + path_ + ": " + failure);
        return false;
    }
    text_.swap(next_text_);
    dirty_ = false;
    unflushed_ = !flush;
    return true;
}

bool StoredSettings::save_if_due() {
    if (!dirty_ || read_only_ || path_.empty()) return true;
    if (Clock::now() - dirty_since_ < kSaveDelay) return true;
    if (write(false)) return true;
    // A failed save (a full disk, a read-only folder) is retried now and then, not every
    // frame, so it logs once in a while.
    dirty_since_ = Clock::now() + std::chrono::seconds(30);
    return false;
}

template <typename T>
const T* StoredSettings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int StoredSettings::get_int(std::string_view key, int def) const {
    const int32_t* v = find<int32_t>(key);
    return v ? *v : def;
}

float StoredSettings::get_float(std::string_view key, float def) const {
    const float* v = find<float>(key);
    return v ? *v : def;
}

std::string StoredSettings::get_string(std::string_view key, std::string def) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : def;
}

// Keys and strings that are not UTF-8 would be changed by the writer (and two
// such keys merged into one): they are refused before anything changes.
static void require_text(std::string_view what, std::string_view text) {
    if (!valid_utf8(text))
        throw DataError(std::string(kLogPrefix) + std::string(what) + " \"" + excerpt(text) +
                        "\" is not UTF-8 text");
}

// Callers check for an unchanged value first, so that a save after it can be skipped.
void StoredSettings::set_value(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    mark_dirty();
    ++revision_;
}

void StoredSettings::set_int(std::string_view key, int value) {
    require_text("key", key);
    const int32_t* old = find<int32_t>(key);
    if (old && *old == value) return;
    set_value(key, int32_t(value));
}

void StoredSettings::set_float(std::string_view key, float value) {
    // Compared bit for bit, so -0 replaces 0 and a NaN is always written.
    require_text("key", key);
    const float* old = find<float>(key);
    if (old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value)) return;
    set_value(key, value);
}

void StoredSettings::set_string(std::string_view key, std::string_view value) {
    require_text("key", key);
    require_text("value of key", value);
    const std::string* old = find<std::string>(key);
    if (old && *old == value) return;
    set_value(key, std::string(value));
}

void StoredSettings::mark_dirty() {
    if (!dirty_) dirty_since_ = Clock::now();
    dirty_ = true;
}

bool StoredSettings::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void StoredSettings::delete_key(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    mark_dirty();
    ++revision_;
}

void StoredSettings::delete_all() {
    if (values_.empty()) return;
    values_.clear();
    mark_dirty();
    ++revision_;
}

std::string StoredSettings::default_path() {
    // The data-home variable counts only when it is an absolute path.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return std::string(data_home) + "/fireteam/settings.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/fireteam/settings.json";
    return "./fireteam-settings.json";
}

namespace {
StoredSettings* g_store_in_use = nullptr;
}  // namespace

StoredSettings& stored_settings() {
    static StoredSettings instance;
    return g_store_in_use ? *g_store_in_use : instance;
}

UseStoredSettings::UseStoredSettings(StoredSettings& store) : previous_(g_store_in_use) {
    g_store_in_use = &store;
}

UseStoredSettings::~UseStoredSettings() { g_store_in_use = previous_; }

}  // namespace engine
