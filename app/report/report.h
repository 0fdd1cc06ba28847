#pragma once
// `fireteam report`: the autopilot plays one level on seeds 1..R in child
// processes of this same program (each headless, on a scratch store of its
// own, writing its points to a file in a work folder inside DIR), a few at
// once, with the progress on stderr; meanwhile one more child shoots the
// level's map in the window (on a virtual display through xvfb-run when there
// is no display). Then it writes:
//   DIR/levelN.md          the table (also printed on stdout) and the picture
//   DIR/levelN.json        every run's figures and every point (world x, y, z,
//                          kind, the run's seed, game seconds)
//   DIR/levelN-deaths.png  the map with three heat maps and a legend: where the
//                          player died, where enemies died, where the player
//                          was hit (left out, with a note, when no window can
//                          open: the picture is always the real map)
// Exit 0 when written; 2 on bad usage, a folder it cannot write, or a run that
// ended without a result (its log is kept and named); 130 when stopped by
// Ctrl-C or SIGTERM (the runs are ended, their folder removed).
#include <string>

#include "app/report/report_options.h"

namespace app::report {

int run_report(const ReportOptions& options, const std::string& assets);

}  // namespace app::report
