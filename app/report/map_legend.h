#pragma once
// The level report's picture: the level's map picture with the heat maps of
// its runs' points drawn over it (where the player was hit, where enemies
// died, where the player died, in that order, each in its own colours) and a
// legend in the bottom-left corner naming them, with their counts.
#include <string>
#include <vector>

#include "app/report/heat_map.h"
#include "app/report/run_result.h"
#include "app/report/summary.h"

namespace app::report {

// The colours of each kind of point.
const Ramp& ramp_of(PointKind kind);

// Raises engine::DataError when the map cannot be read or the picture written.
void write_map_picture(const std::string& map_png, const LevelSummary& summary,
                       const std::vector<RunResult>& runs, const std::string& out_png);

}  // namespace app::report
