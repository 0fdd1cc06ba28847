/*
 * Registers the runner type and finds or makes the scene's runner by object name.
 */
#include "platform/fpskit/core/kit_runner.h"

#include "engine/data/registry.h"

namespace fpskit {
ENGINE_TYPE(fpskit::KitRunner, "KitRunner") {}
}  // namespace fpskit

namespace fpskit {

KitRunner& KitRunner::of(engine::World& world) {
    constexpr std::string_view name = "FpsKitRunner";
    if (engine::SceneObject* o = world.find(name))
        if (auto* r = o->get_component<KitRunner>()) return *r;
    // Made under the name searched above, so later calls find it.
    return world.create_object(std::string(name)).add_component<KitRunner>();
}

}  // namespace fpskit
