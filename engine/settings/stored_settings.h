#pragma once
// Stored settings: typed integer, float and string values under arbitrary string keys,
// kept in memory for the whole process and written to one JSON file on save.
//
// The file is never written in place: save() writes a temporary next to it, flushes it
// to disk and renames it over the store, so a crash at any moment leaves either the old
// or the new store, never a mix. A store that cannot be read is moved aside (kept, never
// overwritten) and the game starts from defaults.
//
// Not thread-safe: the game reads and writes it from the frame loop only.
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
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    // Writes every value to the store file. On failure logs one error naming the file and
    // the reason, leaves the previous file as it was, keeps the values and returns false.
    // Does nothing (and succeeds) when nothing changed since the last open or save.
    bool save();
    // Off: saves still write a temporary and rename it (never a mix) but do not wait
    // for the disk (a scratch store, such as an autopilot run's fresh one). On by default.
    void set_flush(bool flush) { flush_ = flush; }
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

    void set_value(std::string_view key, Value value);
    template <typename T>
    const T* find(std::string_view key) const;

    Values values_;
    std::string path_;
    bool dirty_ = false;
    bool flush_ = true;
    uint64_t revision_ = 0;
    // The store file could not be read nor moved aside at open; it is moved before the
    // next write so that it is never replaced.
    bool aside_pending_ = false;
};

// The process-wide store. The runner opens it at start and saves it at normal exit.
StoredSettings& stored_settings();

}  // namespace engine
