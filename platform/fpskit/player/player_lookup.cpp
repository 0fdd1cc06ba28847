/*
 * Finds the player and its input through the world's list of fighters, turning absence into an
 * error that names the command, and converts a world position into player-relative move input.
 */
#include "platform/fpskit/player/player_lookup.h"

#include <cmath>

#include "engine/scene/world.h"

namespace fpskit {

FpsPlayer& console_player(engine::Console& c, const std::string& command) {
    for (Damageable* d : c.world().service<Combatants>().all())
        if (auto* p = dynamic_cast<FpsPlayer*>(d)) return *p;
    throw engine::DataError(command + ": there is no FpsPlayer in the scene");
}

FpsInput& console_player_input(engine::Console& c, const std::string& command) {
    FpsPlayer& p = console_player(c, command);
    if (auto* in = p.get_component<FpsInput>()) return *in;
    throw engine::DataError(command + ": the player has no FpsInput");
}

engine::Vec2 move_toward(const FpsPlayer& p, engine::Vec3 to) {
    engine::Vec3 d = to - p.transform().position();
    d.y = 0;
    float len = engine::length(d);
    // Practically on the spot there is no usable direction, and dividing by len could blow up.
    if (len < 1e-4f) return {};
    // Unit length, so a level target straight ahead gives (0, 1).
    engine::Vec3 local = p.transform().inverse_transform_direction(d / len);
    return {local.x, local.z};
}

}  // namespace fpskit
