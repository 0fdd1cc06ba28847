#pragma once
// Checks a Detour tile read from disk before Detour sees it: Detour trusts the
// counts in a tile's header and the indices in its polygons, links, detail
// meshes, bounding-volume tree and off-mesh connections, so a tile whose
// numbers do not fit its bytes would be read (and written) out of bounds.
//
// A tile passes when its header is Detour's (magic and version), every count
// is non-negative and the sections they size add up to exactly its bytes (as
// Detour lays them out), and every index inside points into its section.
#include <cstddef>

namespace fpskit {

// Why the tile cannot be used, or nullptr when it can.
const char* nav_tile_fault(const unsigned char* data, size_t bytes);

}  // namespace fpskit
