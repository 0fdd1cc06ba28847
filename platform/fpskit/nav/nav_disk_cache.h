#pragma once
// The navigation meshes kept on disk between runs, so a level's scene loads
// without a Recast build once its map has been built once.
//
// One file a mesh, `<name>-<key>.nav` in the cache folder, holding a header
// (magic, format version, Detour's data version, the key, the build settings,
// the polygon and island counts, the data's size and checksum) and Detour's
// tile data as built (island flags included). The key hashes the map's static
// colliders (the triangle soup and the solid shapes), the build settings and
// the format version, so a changed map or setting never reads an old file.
//
// A file is trusted only when all of it checks out: its size is the header's
// plus the data's (and under `max_file_bytes`), magic, versions, key and
// settings match, the checksum matches and Detour accepts the data with the
// expected polygon count. Anything else is ignored (one warning line naming
// the file and why) and the mesh is built and stored again. Files are written
// to a temporary name and renamed, so a reader never sees half a file; the
// temporary files of writers that were killed are removed. Detour's counts and
// indices are checked against the tile's bytes before Detour reads it. A folder
// that cannot take files is reported once a run; the meshes are then built.
//
// The cache is off until a folder is set (the executable sets the default
// folder; tests and benchmarks set their own or leave it off).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/fpskit/nav/nav_mesh.h"

namespace fpskit {

inline constexpr uint32_t nav_disk_format_version = 1;
inline constexpr uint64_t nav_disk_max_file_bytes = 64ull * 1024 * 1024;

// The folder files go to; "" turns the cache off.
void set_nav_cache_dir(std::string dir);
const std::string& nav_cache_dir();
// $XDG_CACHE_HOME/fireteam/nav, else $HOME/.cache/fireteam/nav; "" when neither is set.
std::string default_nav_cache_dir();

// The key of a mesh: its geometry and settings under this format.
uint64_t nav_disk_key(const NavGeometry& geometry, const NavBuildSettings& settings);
// The file of a mesh in the cache folder ("" when the cache is off).
std::string nav_cache_file(const std::string& name, uint64_t key);

// The stored mesh for this name, key and settings; none when the cache is off,
// there is no file, or the file does not check out (logged).
std::shared_ptr<const NavMesh> load_nav_mesh(const std::string& name, uint64_t key,
                                             const NavBuildSettings& settings);
// Writes the mesh under its key; false when the cache is off or it cannot be written.
bool store_nav_mesh(const NavMesh& mesh, uint64_t key);

// The checksum a file's header holds for its tile data.
uint64_t nav_disk_checksum(const void* data, size_t bytes);

// Meshes read from disk so far in this process.
int nav_disk_load_count();

}  // namespace fpskit
