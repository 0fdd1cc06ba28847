#pragma once
// Where F12 screenshots go: a `screenshots/` folder beside the stored settings
// (the user's data folder) unless --screenshot-dir names another, each under a
// name no earlier shot holds (the date and time, then -2, -3, ... within one
// second), so a run never overwrites the last run's pictures.
#include <ctime>
#include <string>

namespace app::window {

// `screenshots/` in the folder of the default stored-settings file.
std::string default_screenshot_dir();

// A path in `dir` that names no file yet: "fireteam-YYYYMMDD-HHMMSS.png" for
// `when` (local time), with "-N" before the extension when that is taken.
std::string unique_screenshot_path(const std::string& dir, std::time_t when);

}  // namespace app::window
