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
        mutable size_t first_live = 0;  // no live object before this slot
    };
    void compact(Bucket& b);
    uint32_t SceneObject::*place_;
    std::unordered_map<std::string, Bucket, StringHash, std::equal_to<>> buckets_;
};

}  // namespace engine
