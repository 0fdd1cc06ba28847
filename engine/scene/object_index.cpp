/*
 * Finds active objects by key through an open-addressed table whose slots point to buckets of
 * objects in the order of adding. Adding and removing keep the object's stored place, the bucket's
 * hole count and the slot's front in step, so that first can answer without touching the bucket.
 * An object must be removed under the key it was added with.
 */
#include "engine/scene/object_index.h"

#include <cassert>
#include <utility>

#include "engine/scene/scene_object.h"

namespace engine {

uint64_t ObjectIndex::hash_of(std::string_view key) {
    uint64_t h = std::hash<std::string_view>{}(key);
    // Zero marks an empty slot, so a real hash of 0 becomes 1.
    return h ? h : 1;
}

const ObjectIndex::Slot* ObjectIndex::find_slot(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const uint64_t h = hash_of(key);
    const size_t mask = slots_.size() - 1;
    // Linear probing wraps with the mask and ends at an empty slot, which exists because the table
    // is at most half full.
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash == 0) return nullptr;
        if (s.hash == h && s.key == key) return &s;
    }
}

void ObjectIndex::grow() {
    const size_t size = slots_.empty() ? 64 : slots_.size() * 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    const size_t mask = slots_.size() - 1;
    for (Slot& s : old) {
        if (s.hash == 0) continue;
        size_t i = size_t(s.hash) & mask;
        while (slots_[i].hash != 0) i = (i + 1) & mask;
        slots_[i] = std::move(s);
    }
}

ObjectIndex::Slot& ObjectIndex::slot_for(const std::string& key) {
    if (const Slot* s = find_slot(key)) return const_cast<Slot&>(*s);
    // Growing comes before the probe below because it moves the slots. With 64 slots, the 33rd key
    // gives 66 > 64 and doubles the table.
    if ((buckets_.size() + 1) * 2 > slots_.size()) grow();
    const uint64_t h = hash_of(key);
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(h) & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    Slot& s = slots_[i];
    s.hash = h;
    s.key = key;
    s.bucket = uint32_t(buckets_.size());
    buckets_.emplace_back();
    return s;
}

void ObjectIndex::add(const std::string& key, SceneObject& o) {
    Slot& s = slot_for(key);
    Bucket& b = buckets_[s.bucket];
    // Fill the holes before growing: a name whose objects come and go keeps
    // its room.
    if (b.holes && b.items.size() == b.items.capacity()) compact(b);
    o.*place_ = uint32_t(b.items.size());
    b.items.push_back(&o);
    if (!s.front) {  // every earlier one is gone: this is the earliest live object
        s.front = &o;
        b.first_live = b.items.size() - 1;
    }
}

void ObjectIndex::remove(const std::string& key, SceneObject& o) {
    auto* s = const_cast<Slot*>(find_slot(key));
    if (!s) return;
    Bucket& b = buckets_[s->bucket];
    uint32_t p = o.*place_;
    // A stale place, such as the UINT32_MAX left by an earlier removal, makes this call do
    // nothing.
    if (p >= b.items.size() || b.items[p] != &o) return;
    b.items[p] = nullptr;
    o.*place_ = UINT32_MAX;
    ++b.holes;
    if (b.holes == b.items.size()) {
        b.items.clear();
        b.holes = 0;
        b.first_live = 0;
    } else if (b.holes > 16 && b.holes * 2 > b.items.size()) {
        // With 40 entries the 21st hole leads here, as 42 > 40; small buckets wait for at least 17
        // holes.
        compact(b);
    }
    if (s->front == &o) {
        while (b.first_live < b.items.size() && !b.items[b.first_live]) ++b.first_live;
        s->front = b.first_live < b.items.size() ? b.items[b.first_live] : nullptr;
    }
}

// Works in place and keeps the order: w never passes the entry being read. Each moved object's
// stored place must follow, or its later removal would miss it.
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
    const Slot* s = find_slot(key);
    return s ? s->front : nullptr;
}

void ObjectIndex::all(std::string_view key, std::vector<SceneObject*>& out) const {
    const Slot* s = find_slot(key);
    if (!s) return;
    for (SceneObject* o : buckets_[s->bucket].items)
        if (o) out.push_back(o);
}

}  // namespace engine
