#pragma once
// Finding the scene's player for console commands, and the move input that
// walks it toward a point.
#include <string>

#include "engine/console/console.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/player/fps_player.h"

namespace fpskit {

// The scene's live FpsPlayer; a DataError naming `command` when there is none.
FpsPlayer& console_player(engine::Console& c, const std::string& command);
// Its FpsInput; a DataError when it has none.
FpsInput& console_player_input(engine::Console& c, const std::string& command);
// The move input (x right, y forward) that walks the player toward `to`.
engine::Vec2 move_toward(const FpsPlayer& p, engine::Vec3 to);

}  // namespace fpskit
