#include "engine/settings/stored_settings.h"

#include <fcntl.h>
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

#include "engine/core/log.h"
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

Json float_to_json(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0.0;
    std::from_chars(buf, written.ptr, d);
    if (std::bit_cast<uint32_t>(static_cast<float>(d)) != std::bit_cast<uint32_t>(f)) {
        d = f;  // the decimal form sits on a rounding edge once read as a double
    }
    return d;
}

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

template <typename Values>
std::string to_text(const Values& values) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = float_to_json(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    Json doc = Json::object();
    doc["version"] = kFormatVersion;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    // Keys and strings are UTF-8; bytes that are not are written as U+FFFD.
    return doc.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Fills `out` from a store document, or says what is wrong with it.
template <typename Values>
bool from_text(const std::string& text, Values& out, std::string& why) {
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
    for (const auto& [section, entries] : doc.items()) {
        if (section == "version") continue;
        if (section != "ints" && section != "floats" && section != "strings") {
            why = "unknown member " + in_quotes(section);
            return false;
        }
        if (!entries.is_object()) {
            why = in_quotes(section) + " is not an object";
            return false;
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
                why = in_quotes(section) + "." + in_quotes(key) + " is not " + expected;
                return false;
            }
            if (!out.emplace(key, std::move(value)).second) {
                why = "key " + in_quotes(key) + " appears in more than one section";
                return false;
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

}  // namespace

// ---- StoredSettings ----------------------------------------------------------------------

void StoredSettings::open(const std::string& path) {
    assert(!path.empty() && "stored settings need a file");
    path_ = path;
    values_.clear();
    dirty_ = false;
    ++revision_;
    aside_pending_ = false;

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
            if (from_text(text, loaded, why)) {
                values_ = std::move(loaded);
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
    if (path_.empty()) {
        Log::error(std::string(kLogPrefix) + "cannot save: no store file was opened");
        return false;
    }
    if (!dirty_) return true;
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
    std::string failure = replace_file(path_, temporary_path(path_), to_text(values_), flush_);
    if (!failure.empty()) {
        Log::error(std::string(kLogPrefix) + "cannot save " + path_ + ": " + failure);
        return false;
    }
    dirty_ = false;
    return true;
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
    dirty_ = true;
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

bool StoredSettings::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void StoredSettings::delete_key(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
    ++revision_;
}

void StoredSettings::delete_all() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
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

StoredSettings& stored_settings() {
    static StoredSettings instance;
    return instance;
}

}  // namespace engine
