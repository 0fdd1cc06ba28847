/*
 * Keeps, for each key, the active objects in the order they were added. Each object stores its own
 * position, so removal needs no search and leaves a null hole. Compaction closes the holes and
 * rewrites the stored positions, keeping the order.
 */
#include "engine/scene/object_index.h"

#include <cassert>

#include "engine/scene/scene_object.h"

namespace engine {

void ObjectIndex::add(const std::string& key, SceneObject& o) {
    Bucket& b = buckets_[key];
    // Fill the holes before growing: a name whose objects come and go keeps
    // its room.
    if (b.holes && b.items.size() == b.items.capacity()) compact(b);
    // Taken after the possible compaction, which changes the size.
    o.*place_ = uint32_t(b.items.size());
    b.items.push_back(&o);
}

void ObjectIndex::remove(const std::string& key, SceneObject& o) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return;
    Bucket& b = it->second;
    uint32_t p = o.*place_;
    // Ignores an object that is not in this bucket, including a second removal, whose stored place
    // is then UINT32_MAX.
    if (p >= b.items.size() || b.items[p] != &o) return;
    b.items[p] = nullptr;
    o.*place_ = UINT32_MAX;
    ++b.holes;
    if (b.holes == b.items.size()) {
        b.items.clear();
        b.holes = 0;
        b.first_live = 0;
    } else if (b.holes > 16 && b.holes * 2 > b.items.size()) {
        compact(b);
    }
}

void ObjectIndex::compact(Bucket& b) {
    size_t w = 0;
    for (SceneObject* o : b.items) {
        if (!o) continue;
        o->*place_ = uint32_t(w);
        b.items[w++] = o;
    }
    b.items.resize(w);
    b.holes = 0;
    b.first_live = 0;
}

SceneObject* ObjectIndex::first(std::string_view key) const {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return nullptr;
    // The cursor moves past leading holes and stays put between calls; additions go to the end, so
    // they cannot invalidate it.
    const Bucket& b = it->second;
    while (b.first_live < b.items.size() && !b.items[b.first_live]) ++b.first_live;
    return b.first_live < b.items.size() ? b.items[b.first_live] : nullptr;
}

// Appends to the output without clearing it.
void ObjectIndex::all(std::string_view key, std::vector<SceneObject*>& out) const {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return;
    for (SceneObject* o : it->second.items)
        if (o) out.push_back(o);
}

}  // namespace engine
