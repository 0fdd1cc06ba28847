#pragma once
// Every scene object and component is an Object with a slot in the process-wide
// object table. A slot's generation changes when its object goes, so weak
// references (Ref<T>) read as none afterwards without owning anything.
#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t slot = 0;  // 0 is never used: a zero id is "none"
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // The live object of an id, or nullptr.
    static Object* find(ObjectId id);
    // How many objects have gone so far. A raw pointer resolved from a Ref
    // stays good while this has not changed (hot paths cache one per frame).
    static uint64_t destroyed_count() { return destroyed_; }

private:
    ObjectId id_;
    static inline uint64_t destroyed_ = 0;
};

}  // namespace engine
