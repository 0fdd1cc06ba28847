#pragma once
// Reading scene, prefab and console-script files: only regular files, at most
// data_file_limit bytes, never blocking on a pipe nor reading a device.
#include <cstddef>
#include <string>

#include "engine/types/data_error.h"

namespace engine {

// The shipped scenes are well under 1 MiB.
inline constexpr size_t data_file_limit = size_t(8) << 20;

// The whole file. Raises a DataError "<label>: <why>" when it cannot be
// opened, is not a regular file (a folder, a pipe, a device) or is larger
// than `limit`.
std::string read_data_file(const std::string& path, const std::string& label,
                           size_t limit = data_file_limit);

// Raises a DataError "<label>: ..." unless `path`, with every symbolic link
// followed, lies inside `root` (also resolved). Missing files pass: opening
// them reports them.
void require_inside(const std::string& path, const std::string& root, const std::string& label);

}  // namespace engine
