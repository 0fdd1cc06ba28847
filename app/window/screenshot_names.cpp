/*
 * Works out the screenshot folder's path and a free file name in it; it only builds strings,
 * leaving the folder's creation to the caller.
 */
#include "app/window/screenshot_names.h"

#include <filesystem>

#include "engine/settings/stored_settings.h"

namespace app::window {

std::string default_screenshot_dir() {
    std::filesystem::path settings(engine::StoredSettings::default_path());
    return (settings.parent_path() / "screenshots").string();
}

std::string unique_screenshot_path(const std::string& dir, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "fireteam-%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = std::filesystem::path(dir) / stamp;
    std::error_code ec;
    std::string path = base.string() + ".png";
    // With `ec` given, a lookup that fails counts as "not there" and ends the search instead of
    // throwing.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = base.string() + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace app::window
