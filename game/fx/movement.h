#pragma once
// Movement: moves its object at a constant world-space velocity in scaled time.
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"

namespace game {

class Movement : public engine::Behaviour {
public:
    engine::Vec3 movementVector{};  // world units per second

    void on_frame() override;
};

}  // namespace game
