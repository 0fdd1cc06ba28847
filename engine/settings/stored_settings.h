#pragma once
// Stored settings: typed integer, float and string values under arbitrary string keys,
// kept in memory for the whole process and written to one JSON file on save.
//
// The file is never written in place: save() writes a temporary next to it, flushes it
// to disk and renames it over the store, so a crash at any moment leaves either the old
// or the new store, never a mix. A store that cannot be read is moved aside (kept, never
// overwritten) and the game starts from defaults; a store that reads but holds a bad
// value (a float or integer out of range, a key in two sections) keeps every other value,
// and the bad one reads as its default with one warning.
//
// Only a regular file (or nothing yet) can be a store: a folder, pipe or device is refused.
// A symbolic link is written through to the file it points at.
//
// One running copy of the game owns a store: open() takes an exclusive lock on
// `<path>.lock` for as long as the store stays open. A second copy opening the same store
// says so once, reads it and saves nothing (its changes last for its run), so two copies
// never overwrite each other's progress.
//
// Not thread-safe: the game reads and writes it from the frame loop only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class StoredSettings {
public:
    // Sets the store file and replaces the values in memory with its contents. Missing
    // parent folders are created. A missing file gives an empty store; an unreadable one
    // is renamed to `<path>.corrupt-<N>` with one warning, and the store starts empty.
    // A path naming a folder, pipe or device raises a DataError and opens nothing.
    void open(const std::string& path);
    // open() without reading: the store starts empty and its first save replaces the file
    // (refused, as by open(), for anything but a regular file or nothing).
    void open_fresh(const std::string& path);
    // A store of no file with the values `from` holds in memory now: a replay of
    // a level plays on one. It never writes (saves succeed and write nothing) and
    // takes no lock; opening a file later makes it an ordinary store again.
    void open_scratch(const StoredSettings& from);
    bool scratch() const { return scratch_; }
    StoredSettings() = default;
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    ~StoredSettings();
    // The file written: the given path, or the file a symbolic link there points at.
    const std::string& path() const { return path_; }
    // Another running copy holds the store: saves write nothing.
    bool read_only() const { return read_only_; }

    // Writes every value to the store file and waits for the disk. On failure logs one
    // error naming the file and the reason, leaves the previous file as it was, keeps the
    // values and returns false. Does nothing (and succeeds) when nothing changed since the
    // last open or save and the last write has reached the disk.
    bool save();
    // Saves once a change has waited kSaveDelay, so that what the player changes (a
    // kill's coins, an option) is in the file within a second even if the game is killed
    // later; the frame loop calls it. Quick runs of changes (a slider held down, kills in
    // a row) make one write. The write replaces the whole file by renaming, as save()
    // does, but does not wait for the disk, so play never stalls on it: a killed game
    // loses nothing (the system holds the written file), and the next save() (a level's
    // end, the exit) flushes it. False when a save failed.
    bool save_if_due();
    static constexpr std::chrono::milliseconds kSaveDelay{400};
    // Off: saves still write a temporary and rename it (never a mix) but do not wait
    // for the disk (a scratch store, such as an autopilot run's fresh one). On by default.
    void set_flush(bool flush) { flush_ = flush; }
    // Back to what was last opened or saved: changes since are dropped, never written.
    void forget_changes();
    // True when the values in memory differ from what was last opened or saved.
    bool dirty() const { return dirty_; }
    // Grows on every open and every change of a value, so readers that keep what they
    // read (the options table) can tell when to read again.
    uint64_t revision() const { return revision_; }

    // Reading a key that is missing, or that holds another type, gives `def`.
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string def = "") const;

    // Setting a key replaces whatever it held, whatever its type. Keys and string
    // values are UTF-8 text (the file is JSON): others raise a DataError and
    // change nothing.
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // $XDG_DATA_HOME/fireteam/settings.json, else $HOME/.local/share/fireteam/settings.json,
    // else ./fireteam-settings.json.
    static std::string default_path();

private:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    using Clock = std::chrono::steady_clock;

    void set_value(std::string_view key, Value value);
    void mark_dirty();
    template <typename T>
    const T* find(std::string_view key) const;

    void open_store(const std::string& path, bool read);
    bool write(bool flush);

    Values values_;
    std::string path_;
    std::string temporary_path_;  // `<path>.tmp-<pid>`, written then renamed over the store
    // What the file holds, as far as this store knows: the text last read or written
    // (forget_changes() reads it back); saves write into its buffer.
    std::string text_;
    std::string next_text_;  // the text being written; it becomes text_ once on disk
    bool dirty_ = false;
    bool flush_ = true;
    bool unflushed_ = false;  // the file was last written without waiting for the disk
    uint64_t revision_ = 0;
    Clock::time_point dirty_since_{};
    bool locked_ = false;
    bool read_only_ = false;
    bool scratch_ = false;
    // The store file could not be read nor moved aside at open; it is moved before the
    // next write so that it is never replaced.
    bool aside_pending_ = false;
};

// The process-wide store. The runner opens it at start and saves it at normal exit.
// While a UseStoredSettings scope lives, the store it names answers instead.
StoredSettings& stored_settings();

// Makes `store` the one stored_settings() answers until the scope ends (a replay's
// scratch store while the replay steps); the one before comes back.
class UseStoredSettings {
public:
    explicit UseStoredSettings(StoredSettings& store);
    ~UseStoredSettings();
    UseStoredSettings(const UseStoredSettings&) = delete;
    UseStoredSettings& operator=(const UseStoredSettings&) = delete;

private:
    StoredSettings* previous_;
};

}  // namespace engine
