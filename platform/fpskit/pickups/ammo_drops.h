#pragma once
// AmmoDrops: the ammunition fallen soldiers leave. A soldier's death drops a
// box of the rounds its weapon takes where it fell: a copy of the KitScene's
// `ammo_drop` template (an object with a Pickup of kind Ammo), from a ring of
// `capacity` copies made on the first drop and reused, the oldest first (made
// anew in a new scene). A scene without the template drops nothing.
#include <array>
#include <string_view>

#include "engine/core/math/vec.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace fpskit {

class AmmoDrops final : public engine::WorldService {
public:
    explicit AmmoDrops(engine::World& world) : world_(world) {}

    static constexpr size_t capacity = 12;

    // Drops a box of `ammo` rounds at `where` (on the ground below a body).
    void drop(engine::Vec3 where, std::string_view ammo);
    int dropped() const { return dropped_; }

private:
    engine::World& world_;
    std::array<engine::Ref<engine::SceneObject>, capacity> boxes_{};
    bool made_ = false;
    engine::Ref<engine::SceneObject> scene_anchor_;  // an object of the scene the copies belong to
    size_t next_ = 0;
    int dropped_ = 0;
};

}  // namespace fpskit
