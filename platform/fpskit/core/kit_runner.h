#pragma once
// The kit's own host for timed sequences that must outlive the object that
// started them (the kill camera's restore runs on after the dead soldier's
// body is removed). One per scene, made on first use as a root object
// "FpsKitRunner"; it goes with the scene.
#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"

namespace fpskit {

class KitRunner : public engine::Behaviour {
public:
    // The current scene's runner, made when there is none.
    static KitRunner& of(engine::World& world);
};

}  // namespace fpskit
