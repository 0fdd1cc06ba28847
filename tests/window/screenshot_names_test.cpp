// F12's screenshots: each under a name no earlier shot holds, in the user's
// data folder unless another is named.
#include "app/window/screenshot_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The same time is passed three times, so the names must differ by something other than the clock.
// A file is written under each name before the next is asked for, which puts the clash on disk.
TEST(ScreenshotNames, ANewNameEachTimeWithinOneSecond) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("fireteam-shots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::time_t when = 1700000000;
    std::string first = app::window::unique_screenshot_path(dir.string(), when);
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_EQ(fs::path(first).extension(), ".png");
    std::ofstream(first) << "x";
    std::string second = app::window::unique_screenshot_path(dir.string(), when);
    EXPECT_NE(second, first);
    std::ofstream(second) << "x";
    std::string third = app::window::unique_screenshot_path(dir.string(), when);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(app::window::unique_screenshot_path(dir.string(), when + 1).find(dir.string()), 0u);
    fs::remove_all(dir);
}

TEST(ScreenshotNames, TheDefaultFolderIsBesideTheStoredSettings) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards old
    // only tells whether the variable was set, so an empty value and an unset one are each
    // restored as they were.
    std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // EXPECT rather than ASSERT: a failure must still reach the lines that restore the
    // environment.
    EXPECT_EQ(app::window::default_screenshot_dir(), "/data/home/fireteam/screenshots");
    if (old) ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
