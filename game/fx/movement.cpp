/*
 * Adds velocity times frame time to the position: (0, 0, 3) over 0.5 s moves it 1.5 units.
 */
#include "game/fx/movement.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace game {

ENGINE_TYPE(Movement, "Movement") {
    t.field("movementVector", &Movement::movementVector);
}

void Movement::on_frame() {
    engine::Transform& t = transform();
    t.set_position(t.position() + movementVector * world().time.delta);
}

}  // namespace game
