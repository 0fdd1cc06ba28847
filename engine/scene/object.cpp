/*
 * Keeps the process-wide table that turns object ids into live pointers. Construction takes a
 * slot, reusing a freed one first; destruction empties it and raises its generation, so ids held
 * from before no longer match.
 */
#include "engine/scene/object.h"

#include <cassert>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the "none" id
    std::vector<uint32_t> free;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = table();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].object = this;
    id_ = {slot, t.slots[slot].generation};
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[id_.slot];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(id_.slot);
    ++destroyed_;
}

Object* Object::find(ObjectId id) {
    Table& t = table();
    if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    // If slot 5 is reused after its first object goes, the new id is {5, 2} and {5, 1} finds
    // nothing.
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine
