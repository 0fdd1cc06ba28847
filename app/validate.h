#pragma once
#include <string>
#include <vector>

namespace app {
// Checks scene and prefab files against the registry. Returns 0 when all are
// good, 2 otherwise (one message per bad file).
int validate_files(const std::vector<std::string>& files, const std::string& assets);
}
