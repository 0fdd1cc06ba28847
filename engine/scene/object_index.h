#pragma once
// An index of active objects by a string key (name or tag). Each bucket keeps
// objects in the order they were added; removal leaves a hole (O(1), the object
// remembers its place) and a bucket is compacted once half of it is holes.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The keys sit in one open-addressed table, each slot a cache line holding
// the key's hash, the key and its earliest live object, so a lookup reads one
// line (and the key's text, when it is longer than a short string holds).
// Keys are never taken out (a name that was used once keeps its slot).
class ObjectIndex {
public:
    // `place` is the member of SceneObject that remembers the object's slot in its bucket.
    explicit ObjectIndex(uint32_t SceneObject::*place) : place_(place) {}

    void add(const std::string& key, SceneObject& o);
    void remove(const std::string& key, SceneObject& o);
    // The earliest-added live object of the key, or nullptr.
    SceneObject* first(std::string_view key) const;
    void all(std::string_view key, std::vector<SceneObject*>& out) const;

private:
    struct Bucket {
        std::vector<SceneObject*> items;
        size_t holes = 0;
        size_t first_live = 0;  // no live object before this slot
    };
    struct alignas(64) Slot {
        uint64_t hash = 0;  // 0: an empty slot
        SceneObject* front = nullptr;  // the bucket's earliest live object
        uint32_t bucket = 0;
        std::string key;
    };
    static uint64_t hash_of(std::string_view key);
    const Slot* find_slot(std::string_view key) const;
    Slot& slot_for(const std::string& key);
    void grow();
    void compact(Bucket& b);
    uint32_t SceneObject::*place_;
    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::vector<Bucket> buckets_;
};

}  // namespace engine
