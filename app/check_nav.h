#pragma once
// `fireteam check-nav`: for every level, its map's navigation mesh holds the
// spawn point, every objective marker and every patrol point (each within a
// small distance of the mesh and reachable from the spawn point), and every
// walkable piece of the mesh larger than a small room with a ceiling over it
// (a room, not a roof or a crate's top) is reachable too.
// Prints one line per problem (level, object path, position) and one summary
// line per level; exit status 0 when all hold, 1 otherwise.
#include <string>

namespace app {

int check_nav(const std::string& assets);

}  // namespace app
